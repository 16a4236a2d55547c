#include <algorithm>
#include <array>
#include <cmath>

#include "ionhop/Reliability.h"
#include "reliability/ReliabilityBounds.h"

namespace ionhop {
namespace {

// Upper ends of the rows of f / basic MUF; above the last, the last column.
constexpr std::array<double, 9> kRowUpperEnds = {0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 3.0, 4.0};
// P.842 Table 2: lower and upper day-to-day decile deviations (dB) by row,
// below and from 60 degrees geomagnetic latitude.
constexpr std::array<double, 10> kLowerBelow60 = {8, 12, 13, 10, 8, 8, 8, 7, 6, 5};
constexpr std::array<double, 10> kLowerFrom60 = {11, 16, 17, 13, 11, 11, 11, 9, 8, 7};
constexpr std::array<double, 10> kUpperBelow60 = {6, 8, 12, 13, 12, 9, 9, 8, 7, 7};
constexpr std::array<double, 10> kUpperFrom60 = {9, 11, 12, 13, 12, 9, 9, 8, 7, 7};

// The geomagnetic pole of the centred dipole.
constexpr double kPoleLatDeg = 78.5;
constexpr double kPoleLongDeg = -68.2;
constexpr double kHighGeomagneticLatDeg = 60.0;
// Only paths longer than this are tested, between the points this far from each end.
constexpr double kTestedPathMinKm = 2000.0;
constexpr double kTestedEndOffsetKm = 1000.0;
constexpr double kTwoPiHere = 2.0 * 3.141592653589793;
constexpr double kEarthRadiusForPathKm = 6371.0;
constexpr double kDegToRad = 3.141592653589793 / 180.0;

std::size_t rowOf(double fOverBasicMuf) {
  std::size_t row = 0;
  while (row < kRowUpperEnds.size() && fOverBasicMuf > kRowUpperEnds[row]) ++row;
  return row;
}

}  // namespace

SignalDeciles signalDayToDayDeciles(double fOverBasicMuf, bool highGeomagneticLatitude) {
  const std::size_t row = rowOf(fOverBasicMuf);
  if (highGeomagneticLatitude) return {kUpperFrom60[row], kLowerFrom60[row]};
  return {kUpperBelow60[row], kLowerBelow60[row]};
}

double leastDayToDayLowerDecileDb(double fOverBasicMufLow, double fOverBasicMufHigh,
                                  bool highGeomagneticLatitude) {
  const std::array<double, 10>& lower = highGeomagneticLatitude ? kLowerFrom60 : kLowerBelow60;
  const auto first = lower.begin() + static_cast<std::ptrdiff_t>(rowOf(fOverBasicMufLow));
  const auto last = lower.begin() + static_cast<std::ptrdiff_t>(rowOf(fOverBasicMufHigh)) + 1;
  return first < last ? *std::min_element(first, last) : *std::min_element(lower.begin(), lower.end());
}

double decileGeomagneticLatitudeDeg(double latDeg, double longDeg) {
  const double phi = latDeg * kDegToRad;
  const double pole = kPoleLatDeg * kDegToRad;
  const double s = std::sin(phi) * std::sin(pole) +
                   std::cos(phi) * std::cos(pole) * std::cos((longDeg - kPoleLongDeg) * kDegToRad);
  return std::asin(std::fmax(-1.0, std::fmin(1.0, s))) / kDegToRad;
}

namespace {

// Geomagnetic latitude (deg) of the point distanceKm along the great circle
// from (phi1, lambda1) (radians) at bearing (radians): the spherical destination formula.
double geomagneticLatitudeAlongDeg(double phi1, double lambda1, double bearing, double distanceKm) {
  const double delta = distanceKm / kEarthRadiusForPathKm;
  const double sinPhi =
      std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(bearing);
  const double phi = std::asin(std::fmax(-1.0, std::fmin(1.0, sinPhi)));
  const double lambda = lambda1 + std::atan2(std::sin(bearing) * std::sin(delta) * std::cos(phi1),
                                             std::cos(delta) - std::sin(phi1) * sinPhi);
  return decileGeomagneticLatitudeDeg(phi / kDegToRad, lambda / kDegToRad);
}

}  // namespace

bool pathReachesHighGeomagneticLatitude(double lat1Deg, double long1Deg, double azimuth1Deg,
                                        double distanceKm, HighLatitudeRule rule) {
  if (!(distanceKm > kTestedPathMinKm)) return false;
  const double phi1 = lat1Deg * kDegToRad, lambda1 = long1Deg * kDegToRad;
  const double bearing = azimuth1Deg * kDegToRad;
  const double last = distanceKm - kTestedEndOffsetKm;
  if (rule == HighLatitudeRule::kP533ThreePoints) {
    for (double d : {kTestedEndOffsetKm, distanceKm / 2.0, last})
      if (geomagneticLatitudeAlongDeg(phi1, lambda1, bearing, d) >= kHighGeomagneticLatDeg) return true;
    return false;
  }
  // Every point between the two: along the great circle p(t) = a cos t + b sin t
  // (a site 1, b the direction of the bearing there, t the central angle), the
  // sine of the geomagnetic latitude is m . p(t) = A cos t + B sin t = R cos(t - phase)
  // with m the dipole axis; its extremes on [t1, t2] are +-R where t - phase
  // reaches 0 or pi, else at the ends.
  const double a[3] = {std::cos(phi1) * std::cos(lambda1), std::cos(phi1) * std::sin(lambda1),
                       std::sin(phi1)};
  const double north[3] = {-std::sin(phi1) * std::cos(lambda1), -std::sin(phi1) * std::sin(lambda1),
                           std::cos(phi1)};
  const double east[3] = {-std::sin(lambda1), std::cos(lambda1), 0.0};
  const double poleLat = kPoleLatDeg * kDegToRad, poleLong = kPoleLongDeg * kDegToRad;
  const double m[3] = {std::cos(poleLat) * std::cos(poleLong), std::cos(poleLat) * std::sin(poleLong),
                       std::sin(poleLat)};
  double A = 0.0, B = 0.0;
  for (int i = 0; i < 3; ++i) {
    A += a[i] * m[i];
    B += (north[i] * std::cos(bearing) + east[i] * std::sin(bearing)) * m[i];
  }
  const double t1 = kTestedEndOffsetKm / kEarthRadiusForPathKm;
  const double t2 = last / kEarthRadiusForPathKm;
  const double amplitude = std::hypot(A, B), phase = std::atan2(B, A);
  const auto reaches = [&](double angle) {  // angle + 2 pi k within [t1, t2] for some k
    const double offset = std::fmod(std::fmod(angle - t1, kTwoPiHere) + kTwoPiHere, kTwoPiHere);
    return offset <= t2 - t1;
  };
  const double atStart = A * std::cos(t1) + B * std::sin(t1);
  const double atEnd = A * std::cos(t2) + B * std::sin(t2);
  const double highest = reaches(phase) ? amplitude : std::fmax(atStart, atEnd);
  const double lowest = reaches(phase + kTwoPiHere / 2.0) ? -amplitude : std::fmin(atStart, atEnd);
  const double limit = std::sin(kHighGeomagneticLatDeg * kDegToRad);
  return highest >= limit || lowest <= -limit;
}

}  // namespace ionhop
