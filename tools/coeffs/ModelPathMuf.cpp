#include "ModelPathMuf.h"

#include "geometry/AbsorptionGeometry.h"
#include "geometry/Azimuths.h"
#include "geometry/ControlPointLayout.h"
#include "geometry/PathAndHops.h"
#include "muf/EMuf.h"
#include "muf/HourlyMuf.h"
#include "state/PassState.h"

namespace ionhop::coeffs {

namespace {

// The pass state of the short path, laid out by the model's geometry steps.
void layOutShortPath(const CorpusPath& path, const CoefficientTables* tables, PassState& s) {
  s.circuit.lat1 = path.lat1Deg;
  s.circuit.long1 = path.long1Deg;
  s.circuit.lat2 = path.lat2Deg;
  s.circuit.long2 = path.long2Deg;
  s.circuit.month = static_cast<std::int16_t>(path.month);
  s.circuit.sunspotNumber = path.sunspotNumber;
  s.circuit.minAngleDeg = kCorpusMinElevationDeg;
  s.pathSelector = 'S';
  s.coefficients = tables;
  computePathAndHops(s);
  computeAbsorptionGeometry(s);
  computeAzimuths(s);
  computeControlPoints(s);
}

}  // namespace

ModelPathLayout modelPathLayout(const CorpusPath& path) {
  PassState s;
  layOutShortPath(path, nullptr, s);
  computeEMuf(s);
  ModelPathLayout layout;
  layout.month = path.month;
  layout.sunspotNumber = path.sunspotNumber;
  layout.fDistanceFactor = s.path.fDistanceFactor;
  const int combined[kMostCombinedPoints] = {1, s.cp.f2CpFirst, s.cp.f2CpLast};
  layout.pointCount = s.cp.f2CpLast == 1 ? 1 : kMostCombinedPoints;
  for (int c = 0; c < layout.pointCount; ++c) {
    layout.latDeg[c] = s.cp.cpLat[combined[c]];
    layout.longDeg[c] = s.cp.cpLong[combined[c]];
  }
  for (int h = 1; h <= kPathHours; ++h) layout.eMufMhz[h] = s.hours.eMufMhz[h];
  return layout;
}

void modelPathMufMhz(const CoefficientTables& tables, const CorpusPath& path,
                     double (&mufMhz)[kPathHours + 1]) {
  PassState s;
  layOutShortPath(path, &tables, s);
  computeHourlyMuf(s);
  computeEMuf(s);
  combinePath(s);
  mufMhz[0] = 0.0;
  for (int h = 1; h <= kPathHours; ++h) mufMhz[h] = s.hours.mufMhz(h);
}

}  // namespace ionhop::coeffs
