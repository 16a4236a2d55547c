#include "ModelDipole.h"

#include <cmath>

#include "state/Constants.h"

namespace ionhop::coeffs {

namespace {

struct Vector3 {
  double x, y, z;
};

Vector3 scaled(const Vector3& v, double k) { return {v.x * k, v.y * k, v.z * k}; }
Vector3 sum(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector3 unit(const Vector3& v) {
  return scaled(v, 1.0 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

// The axis: cos(lambda + shift) = cos(lambda) cos(shift) - sin(lambda) sin(shift).
Vector3 dipoleAxis() {
  return unit({kDipoleEquatorialComponent * std::cos(kDipoleLongitudeShiftRad),
               -kDipoleEquatorialComponent * std::sin(kDipoleLongitudeShiftRad),
               kDipoleAxialComponent});
}

}  // namespace

GeographicPlace placeAtGeomagnetic(double geomagLatDeg, double geomagLongDeg) {
  const Vector3 pole = dipoleAxis();
  const Vector3 east = unit(cross({0.0, 0.0, 1.0}, pole));
  const Vector3 towardNorthPole = cross(pole, east);  // geomagnetic longitude 0
  const double g = degToRad(geomagLatDeg);
  const double psi = degToRad(geomagLongDeg);
  const Vector3 alongEquator =
      sum(scaled(towardNorthPole, std::cos(psi)), scaled(east, std::sin(psi)));
  const Vector3 r = sum(scaled(pole, std::sin(g)), scaled(alongEquator, std::cos(g)));
  return {radToDeg(std::atan2(r.z, std::sqrt(r.x * r.x + r.y * r.y))),
          radToDeg(std::atan2(r.y, r.x))};
}

}  // namespace ionhop::coeffs
