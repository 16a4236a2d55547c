#include "driver/Prediction.h"

#include <memory>
#include <stdexcept>

#include "ccir/CcirHourlyGrid.h"
#include "driver/PathPass.h"
#include "fieldstrength/PropagationMode.h"
#include "fieldstrength/SiteAntennaGain.h"
#include "geometry/PathAndHops.h"
#include "reliability/ReceptionPass.h"

namespace ionhop {
namespace {

constexpr char kPathSelectors[2] = {'S', 'L'};

// The gains of both sites' antennas toward the ray of r's mode.
void setAntennaGains(FrequencyResult& r, const ModeHour& mode, const PathResult& path,
                     const Circuit& c) {
  const bool longPath = path.kind == PathKind::kLong;
  const double elevationDeg = modeElevationDeg(r.freqMhz, mode);
  r.txGainDbi = hasTypedAntenna(c.txAntenna)
                    ? siteGainDbi(c.txAntenna, nullptr, 0, elevationDeg,
                                  rayOffBeamDeg(path.azimuth1Deg, longPath, c.txBeamDeg), r.freqMhz)
                    : c.gainDbi;
  r.rxGainDbi = siteGainDbi(c.rxAntenna, nullptr, 0, elevationDeg,
                            rayOffBeamDeg(path.azimuth2Deg, longPath, c.rxBeamDeg), r.freqMhz);
}

}  // namespace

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

PathResult pathResultOf(const PassState& s) {
  const PathGeometry& g = s.path;
  const HourTables& t = s.hours;
  const Circuit& c = s.circuit;
  PathResult r;
  r.kind = s.pathSelector == 'S' ? PathKind::kShort : PathKind::kLong;
  r.distanceKm = g.pathLengthKm;
  r.azimuth1Deg = g.azimuth1Deg;
  r.azimuth2Deg = g.azimuth2Deg;
  r.eHopCount = g.eHopCount;
  r.fHopCount = g.fHopCount;
  r.eHopKm = g.eHopKm;
  r.fHopKm = g.fHopKm;
  const double eElevationDeg = eHopElevationDeg(g);
  for (int h = 1; h <= kHours; ++h) {
    HourResult& hour = r.hours[static_cast<std::size_t>(h - 1)];
    hour.utcHour = h;
    hour.lufMhz = t.lufMhz[h];
    hour.mufMhz = t.mufMhz[h];
    hour.fotMhz = t.fotMhz[h];
    hour.upperLimitMhz = t.upperLimitMhz[h];
    hour.eMufMhz = t.eMufMhz[h];
    hour.m3000F2 = t.m3000F2[h];
    const ModeHour mode =
        modeHourOf(t.mufMhz[h], t.fotMhz[h], t.eMufMhz[h], t.m3000F2[h], eElevationDeg, g);
    hour.atMuf = frequencyResultAt(hour.mufMhz, t.fieldStrengthDb[1][h], mode, g);
    setAntennaGains(hour.atMuf, mode, r, c);
    hour.frequencies.reserve(static_cast<std::size_t>(userFrequencyCount(c)));
    for (int k = 2; k <= c.freqCount; ++k) {
      hour.frequencies.push_back(frequencyResultAt(c.freqMhz[k], t.fieldStrengthDb[k][h], mode, g));
      setAntennaGains(hour.frequencies.back(), mode, r, c);
    }
  }
  return r;
}

void storeCoveragePath(const PassState& s, int path, CoveragePoint& point) {
  const HourTables& t = s.hours;
  const auto p = static_cast<std::size_t>(path);
  for (int h = 1; h <= kHours; ++h) {
    const auto i = static_cast<std::size_t>(h - 1);
    point.mufMhz[p][i] = t.mufMhz[h];
    point.fotMhz[p][i] = t.fotMhz[h];
    point.lufMhz[p][i] = t.lufMhz[h];
    for (int k = 2; k <= s.circuit.freqCount; ++k)
      point.fieldStrengthDb[p][i][static_cast<std::size_t>(k - 2)] = t.fieldStrengthDb[k][h];
  }
}

void computeCoveragePoint(PassState& s, double latDeg, double longDeg, CoveragePoint& point,
                          const ReceptionPlan* reception) {
  s.circuit.lat2 = latDeg;
  s.circuit.long2 = longDeg;
  correctPole(s.circuit);
  correctCoincidentSite(s.circuit);
  ReceptionSite site;
  if (reception != nullptr) site = receptionSiteOf(*reception, s, false);
  for (int path = 0; path < 2; ++path) {
    s.pathSelector = kPathSelectors[path];
    computePathPass(s);
    storeCoveragePath(s, path, point);
    if (reception != nullptr) storeCoverageReception(*reception, site, s, path, point);
  }
}

CoveragePoint coveragePointOf(const Prediction& prediction) {
  CoveragePoint point;
  for (std::size_t p = 0; p < 2; ++p) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kHoursPerDay); ++i) {
      const HourResult& hour = prediction.paths[p].hours[i];
      point.mufMhz[p][i] = hour.mufMhz;
      point.fotMhz[p][i] = hour.fotMhz;
      point.lufMhz[p][i] = hour.lufMhz;
      for (std::size_t k = 0; k < hour.frequencies.size(); ++k) {
        point.fieldStrengthDb[p][i][k] = hour.frequencies[k].fieldStrengthDb;
        const Reception& r = hour.frequencies[k].reception;
        point.snrDbHz[p][i][k] = r.computed ? static_cast<float>(r.snrDbHz) : 0.0f;
        point.reliability[p][i][k] = r.computed ? static_cast<float>(r.reliability) : 0.0f;
      }
    }
  }
  return point;
}

std::shared_ptr<const CcirHourlyGrid> ccirGridFor(const Circuit& circuit) {
  if (circuit.method == PathMethod::kDefined) return nullptr;
  return sharedCcirHourlyGrid(circuit.month, circuit.sunspotNumber);
}

Prediction predict(const Circuit& circuit, const CoefficientTables& tables) {
  PassState s;
  s.circuit = circuit;
  s.coefficients = &tables;
  const std::shared_ptr<const CcirHourlyGrid> grid = ccirGridFor(circuit);
  s.ccirGrid = grid.get();
  correctPole(s.circuit);
  correctCoincidentSite(s.circuit);
  Prediction prediction;
  prediction.circuit = s.circuit;
  const bool withReception = circuit.reception.enabled;
  ReceptionPlan plan;
  ReceptionSite site;
  if (withReception) {
    plan = receptionPlanOf(s.circuit);
    site = receptionSiteOf(plan, s);
  }
  for (int path = 0; path < 2; ++path) {
    s.pathSelector = kPathSelectors[path];
    computePathPass(s);
    PathResult& result = prediction.paths[static_cast<std::size_t>(path)];
    result = pathResultOf(s);
    if (withReception) computePathReception(plan, site, s, result);
  }
  return prediction;
}

Prediction predict(const Circuit& circuit, const Coefficients& coefficients) {
  if (!coefficients.tables)
    throw std::invalid_argument("predict: the coefficients hold no tables (none were loaded)");
  return predict(circuit, *coefficients.tables);
}

}  // namespace ionhop
