#pragma once

#include <string>

// The CCIR (1982) numerical maps of the monthly median F2-layer critical
// frequency foF2 and of the propagation factor M(3000)F2: for every month two
// coefficient sets (sunspot number 0 and 100), each a Fourier series in
// universal time whose coefficients are expanded in functions of modified dip
// latitude, geographic latitude and longitude.
namespace ionhop {

inline constexpr int kMonths = 12;
inline constexpr int kSolarLevels = 2;  // level 0: R12 = 0, level 1: R12 = 100

// foF2: harmonics 1..6 of the day (13 Fourier terms), 76 geographic functions.
inline constexpr int kFoF2Harmonics = 6;
inline constexpr int kFoF2FourierTerms = 2 * kFoF2Harmonics + 1;
inline constexpr int kFoF2GeoFunctions = 76;

// M(3000)F2: harmonics 1..4 (9 Fourier terms), 49 geographic functions.
inline constexpr int kM3000Harmonics = 4;
inline constexpr int kM3000FourierTerms = 2 * kM3000Harmonics + 1;
inline constexpr int kM3000GeoFunctions = 49;

// Numbers in one month's file: foF2 block, then M(3000)F2 block, both levels.
inline constexpr int kFoF2BlockCount = kSolarLevels * kFoF2GeoFunctions * kFoF2FourierTerms;
inline constexpr int kCcirFileCount =
    kFoF2BlockCount + kSolarLevels * kM3000GeoFunctions * kM3000FourierTerms;

// Sunspot number of coefficient set 1; set 0 stands for a sunspot number of 0.
inline constexpr double kUpperLevelSunspotNumber = 100.0;

// One month's coefficients, [level][geographic function][Fourier term] as in
// the file (Fourier term fastest).
struct CcirMonthMaps {
  double foF2[kSolarLevels][kFoF2GeoFunctions][kFoF2FourierTerms] = {};
  double m3000[kSolarLevels][kM3000GeoFunctions][kM3000FourierTerms] = {};
};

// The twelve months, index 0 = January.
struct CcirMaps {
  CcirMonthMaps month[kMonths];
};

// Which foF2 maps to use: the CCIR set or the URSI-88 set (M(3000)F2 always
// comes from the CCIR files).
enum class FoF2MapSet { ccir, ursi };

// Reads ccirNN.asc (NN = month + 10) from ccirDir, and with FoF2MapSet::ursi
// overlays the foF2 block from ccirDir/ursi/ursiNN.asc. Returns an empty
// string on success, else a one-line message naming the file.
std::string readCcirMaps(const std::string& ccirDir, FoF2MapSet foF2Set, CcirMaps& maps);

// Reads exactly `count` numbers written in the Fortran E15.8 style (a minus
// sign may touch the previous number) from a file; returns an empty string on
// success, else a one-line message naming the file and the count found.
std::string readFortranNumbers(const std::string& path, int count, double* values);

}  // namespace ionhop
