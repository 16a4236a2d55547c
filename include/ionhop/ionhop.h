#pragma once

// Ionhop: HF sky-wave propagation prediction. The whole public interface.

#include "ionhop/AmateurBands.h"
#include "ionhop/Antenna.h"
#include "ionhop/AntennaPattern.h"
#include "ionhop/Circuit.h"
#include "ionhop/CircuitKeys.h"
#include "ionhop/CircuitReader.h"
#include "ionhop/Coefficients.h"
#include "ionhop/CompactCoverage.h"
#include "ionhop/Coverage.h"
#include "ionhop/CoverageArrays.h"
#include "ionhop/Export.h"
#include "ionhop/Format.h"
#include "ionhop/Noise.h"
#include "ionhop/Prediction.h"
#include "ionhop/PredictionError.h"
#include "ionhop/Reliability.h"
#include "ionhop/SUnitScale.h"
#include "ionhop/ShippedData.h"
#include "ionhop/Version.h"
