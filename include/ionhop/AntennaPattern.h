#pragma once

// A user's antenna pattern: a table of gains in dBi (over the antenna's own
// ground, as an antenna-modelling program gives them) by frequency, azimuth
// off the main beam and elevation, read from the text format below and
// looked up between its points.
//
// The format (one row a line; a line ends at LF or CR LF):
//
//   # ionhop-antenna 1
//   # any comment lines begin with '#'
//   freq_mhz,azimuth_deg,elevation_deg,gain_dbi
//   14.0,0,0,-99.0
//   14.0,0,1,-17.5
//   ...
//
// The first line names the format and its version; then comment lines and
// blank lines anywhere, the column line once before the rows, then one row
// per grid point in any order:
//   freq_mhz       0 < f <= 1000; one frequency or several (at most
//                  kMaxAntennaPatternFrequencies)
//   azimuth_deg    degrees clockwise from the main beam: 0 alone (no azimuth
//                  dependence), or equal steps from 0 either around the circle
//                  (0 .. 360 - step) or over a half (0 .. 180, the antenna being
//                  symmetric about its beam: the gain at -phi is that at phi)
//   elevation_deg  equal steps from 0 to 90 degrees
//   gain_dbi       -1000 to 100 dBi (nulls as modelling programs write them, -999.99)
// Every frequency has a row for every azimuth and elevation the file uses,
// and no point has two. Anything else is refused, naming the line.
//
// The antenna files of the established HF predictors, types 11, 13 and 14,
// are read too: line 1 a title; line 2 the number of parameters N first;
// then N lines, each a parameter's value first (then any label): [1] a gain
// in dB added to every value, [2] the type, and for type 13 [3] the
// efficiency (dB) and [4] the frequency (MHz); type 11 [3] the efficiency;
// type 14 [3] a frequency. Then the gains in dBi:
//   type 11  91 gains, elevations 0..90 degrees, any number to a line: one
//            table for every azimuth and frequency;
//   type 13  360 blocks, azimuths 0..359 degrees off the beam in order, each
//            10 lines: the azimuth and the gains at elevations 0..9, eight
//            lines of 10 gains (10..89), the gain at 90;
//   type 14  30 blocks, 1..30 MHz in order, each as a type 13 block with the
//            frequency and the efficiency (dB) in place of the azimuth; one
//            table for every azimuth.
// Gains are apart by blanks or in columns of 7 from column 10 (F7.3, the
// leading numbers in columns 1-9). The added gain [1] is added to each value;
// the efficiencies are read but not applied (a receiving antenna's
// efficiency scales the signal and the external noise alike: the SNR does
// not change). Another type is refused naming it; a missing or bad line is
// refused naming the line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ionhop/Export.h"

namespace ionhop {

inline constexpr int kMaxAntennaPatternFrequencies = 64;
// A 1-degree pattern over the whole circle at 30 frequencies is about 20 MB of text.
inline constexpr std::size_t kMaxAntennaPatternChars = 33554432;

// The table as read, gains raised to the floor (kAntennaGainFloorDbi).
struct AntennaPattern {
  std::vector<double> freqMhz;    // ascending, at least one
  int azimuthCount = 1;           // columns at 0, azimuthStepDeg, ...
  double azimuthStepDeg = 360.0;  // degrees between columns (360 when one)
  bool mirrored = false;          // the columns end at 180: gain(-phi) = gain(phi)
  int elevationCount = 2;         // rows at 0, elevationStepDeg, ..., 90
  double elevationStepDeg = 90.0;
  // gainDbi[(f * azimuthCount + a) * elevationCount + e]
  std::vector<double> gainDbi;
};

// The pattern's gain in dBi toward elevationDeg (degrees; below 0 the floor)
// and azimuthOffBeamDeg (degrees from the main beam, any value) at freqMhz:
// bilinear in azimuth (around the circle) and elevation within a frequency's
// table, linear in dB between the two frequencies around freqMhz, the nearest
// table outside them. At least kAntennaGainFloorDbi.
IONHOP_API double patternGainDbi(const AntennaPattern& pattern, double elevationDeg,
                                 double azimuthOffBeamDeg, double freqMhz);

struct AntennaPatternReading {
  bool accepted = false;
  AntennaPattern pattern;  // meaningful when accepted
  // When refused: one line without a newline, beginning "line N: " when it
  // is about one line, naming the column, the value and what is accepted.
  std::string problem;
  long problemLine = 0;  // the line the problem is about (1 = first), 0 when none
};

// Reads a pattern from its text (a request body, a string): the table above
// when its first line is a comment ('#'), an antenna file of type 11, 13 or
// 14 when its second line begins with a whole number.
IONHOP_API AntennaPatternReading readAntennaPatternText(std::string_view text);

// Reads the pattern file at path (at most kMaxAntennaPatternChars characters).
IONHOP_API AntennaPatternReading readAntennaPatternFile(const std::string& path);

}  // namespace ionhop
