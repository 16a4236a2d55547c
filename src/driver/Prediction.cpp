#include "driver/Prediction.h"

#include "driver/PathPass.h"

namespace ionhop {
namespace {

void correctPole(Circuit& c) {
  if (c.lat2 == 90.0)
    c.lat2 = kPoleLatDeg;
  else if (c.lat2 == -90.0)
    c.lat2 = -kPoleLatDeg;
}

}  // namespace

void runPrediction(PassState& s, bool mapMode, std::string& out) {
  correctPole(s.circuit);
  for (const char selector : {'S', 'L'}) {
    s.pathSelector = selector;
    runPathPass(s, mapMode, out);
  }
}

}  // namespace ionhop
