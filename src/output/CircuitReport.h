#pragma once

#include <cstdint>
#include <string>

#include "ionhop/Format.h"

namespace ionhop {

// Text of a field-strength cell of the report (5 characters): "  ..." below
// kNoSignalBelowDb, else the dB figure or the S-unit character.
std::string signalCellText(const Circuit& circuit, std::int16_t fieldDb);

// Text of a mode cell of the report (6 characters): "  ...." without a
// mode, else hops (" %2d", or three digits from 100 to 999), layer and the
// elevation in whole degrees (0 when negative).
std::string modeCellText(const FrequencyResult& result);

}  // namespace ionhop
