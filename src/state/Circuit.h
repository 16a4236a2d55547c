#pragma once

// The model reads the completed circuit of the public interface.
#include "ionhop/Circuit.h"
