#pragma once

// Antenna gain over real ground: the power gain of a transmitting or receiving
// antenna toward a ray leaving (or arriving) at an elevation angle above the
// horizon, at an azimuth measured from the antenna's main beam, at one
// frequency.
//
// Gains are in dBi: 10 log10 of the power radiated per unit solid angle in
// the direction over the input power / 4 pi (the isotrope in free space is
// 0 dBi). The ground enters as the far-field reflection of the ray by a flat
// earth with the plane-wave (Fresnel) reflection coefficients of its
// permittivity and conductivity (image theory); the near-field ground loss and
// the feed resistance's change by the image are not modelled (the
// free-space feed resistance is used, so the input power equals what the same
// current radiates in free space). Wire lengths are resonant at every
// frequency: the dipole and the Yagi's driven element a half wave, the
// inverted V's legs and the vertical a quarter wave each.
//
// Sources: image theory, the Fresnel reflection coefficients and the
// half-wave dipole's radiation resistance 30 Cin(2 pi) = 73.13 ohm as in the
// antenna textbooks (Balanis, "Antenna Theory", chapter 4); the
// quarter-wave vertical's efficiency term and the Yagi's constant gain over
// a dipole as the established HF predictors model them. docs/antennas.md
// gives every formula, the reference values and the agreement measured.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "ionhop/Export.h"

namespace ionhop {

struct AntennaPattern;  // a user's table of gains (ionhop/AntennaPattern.h)

// The kinds of antenna a site can have.
enum class AntennaType {
  kIsotropic,  // the same gain in every direction, no ground (the default)
  kDipole,     // horizontal half-wave dipole, broadside toward the beam
  kInvertedV,  // half-wave dipole whose quarter-wave legs droop from the apex
  kVertical,   // quarter-wave vertical monopole on the ground, fed against radials
  kYagi3,      // three-element horizontal Yagi, forward toward the beam
  kPattern,    // a user's table of gains (Antenna::pattern)
};

// The grounds an antenna can stand on.
enum class GroundType {
  kAverage,  // relative permittivity 15, conductivity 0.005 S/m
  kPoor,     // dry ground: 4, 0.001 S/m
  kGood,     // wet ground: 30, 0.01 S/m
  kSea,      // sea water: 80, 5 S/m
  kPerfect,  // a perfect conductor (reflection coefficients +1 and -1)
};

// Electrical constants of a ground: relative permittivity (dimensionless) and
// conductivity (S/m). For kPerfect both are 0 and mean "infinite".
struct GroundConstants {
  double relativePermittivity = 0.0;
  double conductivitySPerM = 0.0;
};
IONHOP_API GroundConstants groundConstants(GroundType ground);

// Every gain of an antenna over ground is at least this, in a null as below
// the horizon (so that a mode in a null is weakened, not lost). The isotrope
// has no floor.
inline constexpr double kAntennaGainFloorDbi = -30.0;

// A quarter-wave vertical's efficiency as the established predictors model
// it for a monopole of 0.25 wavelength: -(((( 6416.70 x - 6091.33) x
// + 2179.89) x - 364.817) x + 25.646) dB at x = 0.25.
IONHOP_API double quarterWaveVerticalEfficiencyDb();

// One site's antenna. Fields that do not apply to the type are not used.
struct Antenna {
  AntennaType type = AntennaType::kIsotropic;
  double isotropicGainDbi = 0.0;  // kIsotropic: the gain in every direction, dBi
  // Height above the ground, metres, > 0: of the wire (dipole), of the apex
  // (inverted V), of the boom (Yagi). Not used by the vertical (its base is
  // on the ground) nor by a pattern (its table includes the ground).
  double heightM = 10.0;
  GroundType ground = GroundType::kAverage;  // not used by kIsotropic, kPattern
  double droopDeg = 30.0;        // kInvertedV: legs below the horizontal, 0..60 degrees
  double forwardGainDbd = 5.0;   // kYagi3: gain over the half-wave dipole toward the beam, dB
  double frontToBackDb = 15.0;   // kYagi3: forward over rear gain at the horizon, dB (> 0)
  // kVertical: added to the gain (<= 0 dB): the loss of the radial system.
  double efficiencyDb = quarterWaveVerticalEfficiencyDb();
  std::shared_ptr<const AntennaPattern> pattern;  // kPattern: the table (not null)
};

// Gain of the antenna in dBi toward elevation elevationDeg (degrees above the
// horizon, any value; at or below 0 every antenna over ground gives the
// floor) and azimuth azimuthOffBeamDeg (degrees clockwise from the main
// beam: bearing of the ray minus the beam's bearing; any value, taken modulo
// 360), at freqMhz (MHz, > 0). For every type but the isotrope the result
// is at least kAntennaGainFloorDbi.
IONHOP_API double antennaGainDbi(const Antenna& antenna, double elevationDeg,
                                 double azimuthOffBeamDeg, double freqMhz);

// The elevations of an elevation cut: 0, 1, ..., 90 degrees.
inline constexpr int kElevationCutPoints = 91;

// The antenna's elevation cut toward one azimuth: the gain (dBi) at each of
// the elevations 0, 1, ..., 90 degrees at azimuthOffBeamDeg and freqMhz.
IONHOP_API std::array<double, kElevationCutPoints> antennaElevationCutDbi(
    const Antenna& antenna, double azimuthOffBeamDeg, double freqMhz);

// The loss within the antenna included in its gain (dB, <= 0): the
// vertical's efficiency, 0 for every other type. A receiving antenna's loss
// lowers the external noise it takes in as much as the signal, so an SNR
// adds it to the external noise as well.
IONHOP_API double antennaEfficiencyDb(const Antenna& antenna);

// The lower-case names used for the types and grounds in circuit files, keyword
// arguments and query parameters: "isotropic", "dipole", "inverted-v",
// "vertical", "yagi3" ("pattern" for a user's table); "average", "poor",
// "good", "sea" ("perfect" has no name there).
IONHOP_API std::string antennaTypeName(AntennaType type);
IONHOP_API std::string groundTypeName(GroundType ground);

// The type or ground of a name as circuits give it (any case); false when
// the name is none of those ("pattern" and "perfect" are not names there).
IONHOP_API bool antennaTypeOfName(std::string_view name, AntennaType& type);
IONHOP_API bool groundTypeOfName(std::string_view name, GroundType& ground);

// The types and grounds that have a name there, in the order messages and
// lists give them.
inline constexpr AntennaType kNamedAntennaTypes[] = {AntennaType::kIsotropic, AntennaType::kDipole,
                                                     AntennaType::kInvertedV, AntennaType::kVertical,
                                                     AntennaType::kYagi3};
inline constexpr GroundType kNamedGroundTypes[] = {GroundType::kAverage, GroundType::kPoor,
                                                   GroundType::kGood, GroundType::kSea};

// The accepted names for messages: "isotropic, dipole, inverted-v, vertical
// or yagi3"; "average, poor, good or sea".
IONHOP_API std::string antennaTypeNames();
IONHOP_API std::string groundTypeNames();

}  // namespace ionhop
