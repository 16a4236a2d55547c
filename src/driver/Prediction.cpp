#include "driver/Prediction.h"

#include "driver/PathPass.h"
#include "geometry/PathAndHops.h"

namespace ionhop {

void correctPole(Circuit& c) {
  if (c.lat2 == 90.0)
    c.lat2 = kPoleLatDeg;
  else if (c.lat2 == -90.0)
    c.lat2 = -kPoleLatDeg;
}

void correctCoincidentSite(Circuit& c) {
  if (sitesDefinePath(c)) return;
  if (c.lat2 > 0.0)
    c.lat2 = c.lat2 - kSiteOffsetLatDeg;
  else
    c.lat2 = c.lat2 + kSiteOffsetLatDeg;
}

void runPrediction(PassState& s, bool mapMode, std::string& out) {
  correctPole(s.circuit);
  correctCoincidentSite(s.circuit);
  for (const char selector : {'S', 'L'}) {
    s.pathSelector = selector;
    runPathPass(s, mapMode, out);
  }
}

}  // namespace ionhop
