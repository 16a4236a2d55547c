#pragma once

// The coverage arrays format "ionhop-coverage-1": a coverage sweep's figures
// as whole arrays, float32 MUF, FOT and LUF and int16 field strengths, for
// programs that want the figures at full precision. A little-endian 4-byte
// header length N, N bytes of JSON header (padded with spaces so that 4 + N
// is a multiple of 8), then the arrays, each at the byte offset the header
// gives, counted from the first byte after the header:
//   fieldStrengthDb int16   [path 2][hour 24][frequency F][row R][column C]
//   mufMhz, fotMhz, lufMhz  float32 [path 2][hour 24][row R][column C]
// Rows run north to south and columns west to east, as in the map file.
// The page reads the compact format of ionhop/CompactCoverage.h instead.

#include <cstdint>
#include <string>

#include "ionhop/Circuit.h"
#include "ionhop/Coverage.h"
#include "ionhop/Export.h"

namespace ionhop {

inline constexpr const char* kCoverageArraysFormatName = "ionhop-coverage-1";

// The whole uncompressed body of one sweep, filled in as the blocks arrive
// (in any order: each block's points go to their own places).
class IONHOP_API CoverageArraysBody {
 public:
  // circuitJson: the "circuit" object of the prediction's JSON document
  // (formatCircuitJson).
  CoverageArraysBody(const Circuit& circuit, const CoverageGrid& grid,
                     const std::string& circuitJson);
  // Writes the block's points into the arrays.
  void store(const CoverageBlock& block);
  const std::string& bytes() const { return bytes_; }

 private:
  std::int64_t rows_ = 0, cols_ = 0, freqs_ = 0;
  std::size_t dataStart_ = 0;  // 4 + N
  std::size_t fieldOffset_ = 0, mufOffset_ = 0, fotOffset_ = 0, lufOffset_ = 0;
  std::string bytes_;
};

}  // namespace ionhop
