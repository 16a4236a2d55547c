#include "driver/CircuitReader.h"

#include "driver/CircuitFile.h"

namespace ionhop {
namespace {

constexpr double kWattsPerKw = 1000.0;

// Reads one piece into lineBuffer; returns false on a read error.
bool readPiece(std::FILE* in, char* lineBuffer) {
  int length = 0;
  while (length < kLinePieceChars) {
    int ch = std::getc(in);
    if (ch == EOF) break;
    if (ch == '\r') {
      // A CR directly before the newline belongs to the line end.
      const int next = std::getc(in);
      if (next == '\n') {
        ch = '\n';
      } else if (next != EOF) {
        std::ungetc(next, in);
      }
    }
    lineBuffer[length++] = static_cast<char>(ch);
    if (ch == '\n') break;
  }
  lineBuffer[length] = '\0';
  return std::ferror(in) == 0;
}

}  // namespace

bool readCircuitFile(std::FILE* in, char* lineBuffer, Circuit& circuit) {
  do {
    if (!readPiece(in, lineBuffer)) return false;
    applyCircuitLine(circuit, lineBuffer);
  } while (std::feof(in) == 0);
  return true;
}

void completeCircuit(Circuit& c) {
  c.freqCount = 1;
  for (int k = kMaxFreqSlots; k >= 2; --k) {
    if (c.freqMhz[k] != 0.0) {
      c.freqCount = static_cast<std::int16_t>(k);
      break;
    }
  }
  c.powerKw = c.powerKw / kWattsPerKw;
  if (c.sunspotNumber < 0.0) {
    c.solarFlux = -c.sunspotNumber;
    c.sunspotNumber = fluxToSunspot(c.solarFlux);
  } else {
    c.solarFlux = sunspotToFlux(c.sunspotNumber);
  }
}

}  // namespace ionhop
