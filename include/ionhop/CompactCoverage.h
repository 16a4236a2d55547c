#pragma once

// The compact coverage format "ionhop-coverage-compact", version 1: what the
// page draws, at the precision it shows, as one header and then
// self-contained blocks of consecutive grid points in sweep order. Each block
// is encoded from one CoverageBlock alone, so blocks can be encoded (and
// compressed) on any thread, side by side, and a reader decodes each one as
// it arrives. docs/output-formats.md gives the bytes.
//
// A body is: the header (a little-endian uint32 N, then N bytes of JSON
// naming the format, its version, the grid, the frequencies and the layers
// with their codes), then block records, then one closing record:
//   uint32 byteCount   bytes of the record after this field
//   uint32 firstPoint  grid point of the block's first point (sweep order)
//   uint32 pointCount  points in the block; 0 marks the closing record
//   layer codes, for each layer in the header's order, for each plane
//   [path][hour][frequency] (frequency only for per-frequency layers), the
//   block's points in order, each the difference from the previous point's
//   code (the first from 0), modulo 2^(8 x bytes), little-endian.
// The closing record holds a JSON object after its 12 bytes:
// {"complete":true} or {"complete":false,"error":{...}}. All integers are
// little-endian.

#include <cstdint>
#include <string>
#include <vector>

#include "ionhop/Circuit.h"
#include "ionhop/Coverage.h"
#include "ionhop/Export.h"

namespace ionhop {

inline constexpr const char* kCompactCoverageFormatName = "ionhop-coverage-compact";
inline constexpr int kCompactCoverageVersion = 1;

// One layer of the compact format, as the header describes it. A value is
// sent as a code: noValueCode (when hasNoValueCode) for "no value" (below
// firstValue: no signal), else firstCode + the value's distance from
// firstValue in codes, codesPerUnit codes to the unit, rounded to the nearest
// code (a tie to the even one, as printf rounds) and clamped to
// firstCode..lastCode. A reader gets firstValue + (code - firstCode) /
// codesPerUnit back.
struct CompactLayer {
  const char* name;      // "fieldStrengthDb", "mufMhz", ...
  const char* unit;      // "dB above 1 uV/m", "MHz", ...
  bool perFrequency;     // one plane per user frequency, or one per hour
  bool sentByDefault;    // false: only when asked for by name
  int bytesPerCode;      // 1 or 2
  bool hasNoValueCode;
  std::uint32_t noValueCode;
  std::uint32_t firstCode;
  std::uint32_t lastCode;
  double firstValue;     // the value of firstCode, in unit
  double codesPerUnit;   // 1: whole units; 10: tenths
  // Writes the layer's figures at one point, plane by plane in the order
  // [path][hour][frequency] (path 0 short, 1 long; hours 1..24; the F user
  // frequencies, for a per-frequency layer), to values.
  void (*figuresAt)(const CoveragePoint& point, int freqCount, double* values);
  // The figures are the sweep's reception (CoverageOptions::withReception).
  bool needsReception = false;
};

// Every layer the format defines, in the order a body holds them.
IONHOP_API const std::vector<CompactLayer>& compactCoverageLayers();

// The layers a request asks for beyond the default ones: a comma-separated
// list of layer names (empty: none). problem is empty when every name is
// known; otherwise it says which is not and what is accepted.
struct CompactLayerChoice {
  std::vector<std::string> extraLayers;
  std::string badName;   // the first unknown name, when any
  std::string accepted;  // the names that may be asked for, when one is unknown
  std::string problem;   // "" when accepted
};
IONHOP_API CompactLayerChoice chooseCompactLayers(const std::string& commaSeparatedNames);

// Encodes one sweep's body. Every function is const and reads only what the
// constructor set, so several threads may encode blocks at once.
class IONHOP_API CompactCoverageEncoder {
 public:
  // circuitJson: the "circuit" object of the prediction's JSON document
  // (formatCircuitJson). extraLayers: layers not sent by default to send as
  // well (chooseCompactLayers); an unknown name throws std::invalid_argument.
  CompactCoverageEncoder(const Circuit& circuit, const CoverageGrid& grid,
                         const std::string& circuitJson,
                         const std::vector<std::string>& extraLayers = {});

  // The header: the body's first bytes.
  std::string header() const;
  // Appends the record of one block of the sweep to out.
  void appendBlock(const CoverageBlock& block, std::string& out) const;
  std::string block(const CoverageBlock& block) const;
  // The closing record of a body whose every point was sent.
  std::string end() const;
  // The closing record of a body cut short: errorJson is a JSON object (the
  // API's refusal) saying why.
  std::string failure(const std::string& errorJson) const;

  // Whether a layer sent needs the sweep's reception (CoverageOptions::withReception).
  bool needsReception() const { return needsReception_; }

  // Bytes of a block record of pointCount points.
  std::size_t blockRecordBytes(std::size_t pointCount) const;

 private:
  struct LayerPlanes {
    const CompactLayer* layer;
    std::size_t planes;
  };
  std::string headerText_;
  std::vector<LayerPlanes> layers_;  // those sent, in the body's order
  int freqs_ = 0;
  std::size_t planeCount_ = 0;      // of every layer sent
  std::size_t maxLayerPlanes_ = 0;  // of the layer with the most
  std::size_t codeBytesPerPoint_ = 0;
  bool needsReception_ = false;
};

}  // namespace ionhop
