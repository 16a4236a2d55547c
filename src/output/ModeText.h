#pragma once

#include <string>

#include "ionhop/Prediction.h"

namespace ionhop {

// A mode as hops and layer: "1F", "12E"; empty when there is none.
inline std::string modeText(const FrequencyResult& r) {
  if (r.layer == Layer::kNone) return {};
  return std::to_string(r.hopCount) + static_cast<char>(r.layer);
}

}  // namespace ionhop
