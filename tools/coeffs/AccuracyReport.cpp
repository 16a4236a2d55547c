#include "AccuracyReport.h"

#include <cmath>
#include <cstdio>

#include "ccir/CcirEvaluation.h"
#include "ModelDipole.h"
#include "ModelForm.h"
#include "ReportText.h"
#include "SeededSequence.h"
#include "geometry/DistanceFactors.h"
#include "muf/F2LayerParams.h"
#include "state/Constants.h"

namespace ionhop::coeffs {

namespace {

constexpr double kReportBandDeg = 20.0;
constexpr double kKhzPerMhz = 1000.0;
// The hop of the maps' own MUF(3000)F2.
constexpr double kReferenceHopKm = 3000.0;
constexpr double kFullCircleDeg = 360.0;
constexpr double kHalfCircleDeg = 180.0;
// The model puts a geomagnetic latitude of exactly 0 in the northern
// hemisphere; the southern fit's equator is looked at just south of it.
constexpr double kJustSouthOfEquatorDeg = 1e-6;
// Geomagnetic longitude of the place at which a circle's model value is taken
// (any place of the circle gives the same value).
constexpr double kProbeGeomagLongDeg = 0.0;
// Longitude at which a geographic latitude circle's model value is taken.
constexpr double kProbeLongDeg = 0.0;

// The UTC hour 1..24 at which the model's local hour at longDeg is H, for
// every H (index H; 24 consecutive UTC hours give every local hour once).
struct UtcHourOfLocalHour {
  int utc[kLocalHours + 1] = {};
  explicit UtcHourOfLocalHour(double longDeg) {
    for (int hour = 1; hour <= kLocalHours; ++hour) utc[localHour(hour, longDeg)] = hour;
  }
};

void appendStatsRow(std::string& text, const char* label, const ErrorStats* bands) {
  appendf(text, "  %-22s", label);
  for (int b = 0; b <= kReportBands; ++b) {
    appendf(text, "  %5.2f %% (%+6.1f %%)", bands[b].rms() * kPercent, bands[b].worst * kPercent);
  }
  text += '\n';
}

// Column heads over appendStatsRow's columns, after a label of up to 24 characters.
void appendBandHeader(std::string& text, const char* label) {
  appendf(text, "  %-22s", label);
  static const char* const kBandNames[kReportBands + 1] = {"0-20", "20-40", "40-60", "60-90",
                                                           "all"};
  for (const char* name : kBandNames) appendf(text, "   %-17s", name);
  while (text.back() == ' ') text.pop_back();
  text += '\n';
}

// One table of section 1: a title, the band header and a row for every
// hemisphere and sunspot level.
void appendHemisphereTable(
    std::string& text, const char* title,
    const ErrorStats (&stats)[kHemispheres][kSolarLevels][kReportBands + 1]) {
  static const char* const kHemisphereNames[kHemispheres] = {"north", "south"};
  text += title;
  appendBandHeader(text, "");
  char label[64];
  for (int h = 0; h < kHemispheres; ++h)
    for (int level = 0; level < kSolarLevels; ++level) {
      std::snprintf(label, sizeof label, "%s, R=%.0f", kHemisphereNames[h],
                    level * kUpperLevelSunspotNumber);
      appendStatsRow(text, label, stats[h][level]);
    }
}

}  // namespace

int reportBandOf(double absLatDeg) {
  const int band = static_cast<int>(absLatDeg / kReportBandDeg);
  return band >= kReportBands ? kReportBands - 1 : band;
}

FittedAccuracy fittedAccuracy(const CoefficientTables& tables, const FoF2CircleMeans& foF2Means,
                              const M3000LatitudeMeans& m3000Means) {
  FittedAccuracy acc;
  for (int hemisphere = 0; hemisphere < kHemispheres; ++hemisphere)
    for (int G = 0; G <= kGeomagLatSteps; ++G) {
      const double g = hemisphere == 0 ? G : (G == 0 ? -kJustSouthOfEquatorDeg : -G);
      const GeographicPlace place = placeAtGeomagnetic(g, kProbeGeomagLongDeg);
      const UtcHourOfLocalHour utcAt(place.longDeg);
      const int band = reportBandOf(G);
      for (int level = 0; level < kSolarLevels; ++level)
        for (int m1 = 1; m1 <= kMonths; ++m1)
          for (int H = 1; H <= kLocalHours; ++H) {
            const F2LayerParams p = computeF2LayerParamsAt(
                tables, calendarMonthOfHemisphereMonth(hemisphere, m1),
                level * kUpperLevelSunspotNumber, place.latDeg, place.longDeg, utcAt.utc[H]);
            const double mapKhz = foF2Means.kHz[hemisphere][level][m1 - 1][H - 1][G];
            const double e = p.foF2Mhz * kKhzPerMhz / mapKhz - 1.0;
            acc.foF2[hemisphere][level][band].add(e);
            acc.foF2[hemisphere][level][kAllLatitudes].add(e);
          }
    }
  const UtcHourOfLocalHour utcAtProbe(kProbeLongDeg);
  for (int latIndex = 0; latIndex <= kGeoLatSteps; ++latIndex) {
    const double latDeg = latIndex - kGeoLatSteps / 2;
    const int hemisphere = latDeg > 0.0 ? 0 : 1;
    const int band = reportBandOf(std::fabs(latDeg));
    for (int level = 0; level < kSolarLevels; ++level)
      for (int m = 1; m <= kMonths; ++m)
        for (int H = 1; H <= kLocalHours; ++H) {
          const F2LayerParams p =
              computeF2LayerParamsAt(tables, m, level * kUpperLevelSunspotNumber, latDeg,
                                     kProbeLongDeg, utcAtProbe.utc[H]);
          const double e = p.m3000F2Value / m3000Means.value[level][m - 1][H - 1][latIndex] - 1.0;
          acc.m3000[hemisphere][level][band].add(e);
          acc.m3000[hemisphere][level][kAllLatitudes].add(e);
        }
  }
  return acc;
}

MapAccuracy fullMapAccuracy(const CoefficientTables& tables, const CcirMaps& maps,
                            const ModipGrid& modip, int places, std::uint64_t seed) {
  MapAccuracy acc;
  acc.places = places;
  const double hopDistanceFactor = fDistanceFactorOf(kReferenceHopKm);
  SeededSequence random(seed);
  for (int k = 0; k < places; ++k) {
    // Uniform over the sphere: sin(latitude) uniform in [-1, 1).
    const double latDeg = radToDeg(std::asin(2.0 * random.next() - 1.0));
    const double longDeg = kFullCircleDeg * random.next() - kHalfCircleDeg;
    const int month = 1 + static_cast<int>(kMonths * random.next());
    const int utcHour = 1 + static_cast<int>(kLocalHours * random.next());
    const double modipDeg = modipAt(modip, latDeg, longDeg);
    const int band = reportBandOf(std::fabs(geomagneticLatitudeDeg(latDeg, longDeg)));
    for (int level = 0; level < kSolarLevels; ++level) {
      const double r12 = level * kUpperLevelSunspotNumber;
      const MapValues map =
          evaluateMaps(maps.month[month - 1], r12, modipDeg, latDeg, longDeg, utcHour);
      const F2LayerParams p = computeF2LayerParamsAt(tables, month, r12, latDeg, longDeg, utcHour);
      const double eFoF2 = p.foF2Mhz / map.foF2Mhz - 1.0;
      const double eM3000 = p.m3000F2Value / map.m3000F2 - 1.0;
      const double mapMufMhz = map.foF2Mhz * map.m3000F2;
      const double eMuf = p.foF2Mhz * p.m3000F2Value / mapMufMhz - 1.0;
      // As the hourly MUF step forms a control point's MUF.
      const double cpMufMhz =
          hopMufMhz(p.foF2Mhz, p.m3000F2Value, p.gyroFreqMhz, hopDistanceFactor);
      const double eCpMuf = cpMufMhz / mapMufMhz - 1.0;
      for (int b : {band, kAllLatitudes}) {
        acc.foF2[level][b].add(eFoF2);
        acc.m3000[level][b].add(eM3000);
        acc.muf3000[level][b].add(eMuf);
        acc.cpMuf3000Hop[level][b].add(eCpMuf);
      }
    }
  }
  return acc;
}

std::string accuracyReportText(const FittedAccuracy& fitted, const MapAccuracy& full) {
  std::string text;
  text += "Accuracy of the model (computeF2LayerParamsAt) with these tables\n";
  text += "\n1. Against the longitude means the tables are fitted to: rms (worst) relative error\n";
  appendHemisphereTable(
      text, "foF2, by |geomagnetic latitude| band (degrees) of the model's dipole:\n", fitted.foF2);
  appendHemisphereTable(text,
                        "M(3000)F2, by |geographic latitude| band (the equator counted south):\n",
                        fitted.m3000);

  appendf(text,
          "\n2. Against the full maps at %d random places, months and UTC hours (seeded), each at"
          " R=0 and R=100:\n",
          full.places);
  text +=
      "   rms (worst) relative error by |geomagnetic latitude| band; mean error in the last"
      " column;\n   both MUF rows against the maps' MUF(3000)F2 = foF2 x M(3000)F2.\n";
  appendf(text, "   The control-point MUF for an F hop of %.0f km uses the distance factor %.4f.\n",
          kReferenceHopKm, fDistanceFactorOf(kReferenceHopKm));
  char label[64];
  for (int level = 0; level < kSolarLevels; ++level) {
    std::snprintf(label, sizeof label, "R=%.0f", level * kUpperLevelSunspotNumber);
    appendBandHeader(text, label);
    const struct {
      const char* name;
      const ErrorStats* stats;
    } rows[] = {{"foF2", full.foF2[level]},
                {"M(3000)F2", full.m3000[level]},
                {"foF2 x M(3000)F2", full.muf3000[level]},
                {"cp MUF, 3000 km hop", full.cpMuf3000Hop[level]}};
    for (const auto& row : rows) {
      appendStatsRow(text, row.name, row.stats);
      text.pop_back();
      appendf(text, "  mean %+5.1f %%\n", row.stats[kAllLatitudes].mean() * kPercent);
    }
  }
  return text;
}

}  // namespace ionhop::coeffs
