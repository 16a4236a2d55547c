#include "fieldstrength/AbsorptionLuf.h"

#include <cmath>

#include "geometry/SolarZenith.h"
#include "state/Constants.h"

namespace ionhop {

namespace {

// The winter anomaly sets in at 35 degrees of latitude, peaks at 60 degrees and
// is gone again at the pole.
constexpr double kAnomalyOnsetLatDeg = 35.0;
constexpr double kAnomalyPeakLatDeg = 60.0;
constexpr double kPoleLatDeg = 90.0;
constexpr double kOnsetToPeakDeg = 25.0;
constexpr double kPeakToPoleDeg = 30.0;

// Paths up to this length feel the full anomaly; longer ones a share 1000 / D.
constexpr double kAnomalyFullPathKm = 1000.0;

// The anomaly weakens with solar activity and vanishes at sunspot number 200.
constexpr double kAnomalySunspotSlope = 0.005;

// A southern control point sees the season of the month half a year later.
constexpr int kSouthernMonthShift = 6;
constexpr int kMonthsPerYear = 12;

}  // namespace

double winterAnomalyFactor(const PassState& s, double latDeg) {
  const int month = s.circuit.month;
  int m = month;
  double phi = latDeg;
  if (phi <= 0.0) {
    m = m + kSouthernMonthShift;
    if (m > kMonthsPerYear) m = m - kMonthsPerYear;
    phi = -phi;
  }
  // A month outside the calendar names no season: no anomaly in either hemisphere.
  const double a = (month < 1 || month > kMonthsPerYear) ? 0.0 : winterAnomalyTable[m];

  if (phi < kAnomalyOnsetLatDeg) return 1.0;

  double g;
  if (phi > kAnomalyPeakLatDeg) {
    g = (kPoleLatDeg - phi) / kPeakToPoleDeg * a;
  } else {
    g = (phi - kAnomalyOnsetLatDeg) / kOnsetToPeakDeg * a;
  }

  double r = kAnomalyFullPathKm / s.path.pathLengthKm;
  if (r > 1.0) r = 1.0;

  return (1.0 - s.circuit.sunspotNumber * kAnomalySunspotSlope) * g * r + 1.0;
}

void computeAbsorptionLuf(PassState& s) {
  const int first = s.cp.absCpFirst;
  const int last = s.cp.absCpLast;
  const double sinDecl = std::sin(s.path.declinationRad);
  const double cosDecl = std::cos(s.path.declinationRad);

  // Everything of a control point but the hour angle is the same for all 24
  // hours: the terms of its solar zenith angle and its winter-anomaly factor.
  SolarZenithTerms zenith[kMaxControlPoints + 1] = {};
  double anomaly[kMaxControlPoints + 1] = {};
  for (int k = first; k <= last; ++k) {
    zenith[k] = solarZenithTermsAt(s.cp.cpLat[k], s.cp.cpLong[k], sinDecl, cosDecl);
    anomaly[k] = winterAnomalyFactor(s, s.cp.cpLat[k]);
  }

  for (int h = 1; h <= kHours; ++h) {
    const double hourAngle = greenwichHourAngleRad(h);
    double absorptionSum = 0.0;
    for (int k = first; k <= last; ++k) {
      absorptionSum = absorptionSum + std::sqrt(cosSolarZenith(zenith[k], hourAngle)) * anomaly[k];
    }

    // A negative sum (a winter-anomaly factor below zero at extreme solar
    // activity) has no real root: the hour keeps the floor.
    if (absorptionSum < 0.0) {
      s.hours.absorptionLufMhz[h] = s.path.lufFloorMhz;
      continue;
    }

    double lufMhz = std::sqrt(absorptionSum) * s.path.solarActivityFactor *
                        s.path.absorptionPathFactor -
                    s.hours.meanGyroFreqMhz;
    if (lufMhz < s.path.lufFloorMhz) lufMhz = s.path.lufFloorMhz;
    s.hours.absorptionLufMhz[h] = lufMhz;
  }
}

}  // namespace ionhop
