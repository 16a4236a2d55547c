#include "ModelPathMuf.h"

#include "geometry/AbsorptionGeometry.h"
#include "geometry/Azimuths.h"
#include "geometry/ControlPointLayout.h"
#include "geometry/PathAndHops.h"
#include "ionhop/Circuit.h"
#include "ionhop/Prediction.h"
#include "muf/EMuf.h"
#include "state/PassState.h"

namespace ionhop::coeffs {

namespace {

// What the path MUF does not depend on, set to the usual values of a circuit:
// 1 kW, the median (50 % of the days).
constexpr double kCorpusPowerW = 1000.0;
constexpr std::int16_t kCorpusPercentOfTime = 50;

// The pass state of the short path, laid out by the model's geometry steps
// (which read no coefficient table).
void layOutShortPath(const CorpusPath& path, PassState& s) {
  s.circuit.lat1 = path.lat1Deg;
  s.circuit.long1 = path.long1Deg;
  s.circuit.lat2 = path.lat2Deg;
  s.circuit.long2 = path.long2Deg;
  s.circuit.month = static_cast<std::int16_t>(path.month);
  s.circuit.sunspotNumber = path.sunspotNumber;
  s.circuit.minAngleDeg = kCorpusMinElevationDeg;
  s.pathSelector = 'S';
  computePathAndHops(s);
  computeAbsorptionGeometry(s);
  computeAzimuths(s);
  computeControlPoints(s);
}

}  // namespace

ModelPathLayout modelPathLayout(const CorpusPath& path) {
  PassState s;
  layOutShortPath(path, s);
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
  CircuitInput in;
  in.month = static_cast<std::int16_t>(path.month);
  in.ssnOrMinusFlux = path.sunspotNumber;
  in.lat1 = path.lat1Deg;
  in.long1 = path.long1Deg;
  in.lat2 = path.lat2Deg;
  in.long2 = path.long2Deg;
  in.powerW = kCorpusPowerW;
  in.percentOfTime = kCorpusPercentOfTime;
  in.minAngleDeg = kCorpusMinElevationDeg;
  Circuit c = completeCircuit(in);
  // Only the MUF is read: no noise, SNR or reliability.
  c.reception.enabled = false;
  const Prediction prediction = predict(c, tables);
  const PathResult& shortPath = prediction.paths[static_cast<std::size_t>(PathKind::kShort)];
  mufMhz[0] = 0.0;
  for (int h = 1; h <= kPathHours; ++h)
    mufMhz[h] = shortPath.hours[static_cast<std::size_t>(h - 1)].mufMhz;
}

}  // namespace ionhop::coeffs
