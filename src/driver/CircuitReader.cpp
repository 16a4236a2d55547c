#include "driver/CircuitReader.h"

#include "driver/CircuitFile.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

// Reads one piece into lineBuffer, counting the characters taken from the
// stream in charsRead; returns false on a read error.
bool readPiece(std::FILE* in, char* lineBuffer, long& charsRead) {
  int length = 0;
  while (length < kLinePieceChars) {
    int ch = std::getc(in);
    if (ch == EOF) break;
    ++charsRead;
    if (ch == '\r') {
      // A CR directly before the newline belongs to the line end.
      const int next = std::getc(in);
      if (next == '\n') {
        ch = '\n';
        ++charsRead;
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

CircuitReadStatus readCircuitFile(std::FILE* in, char* lineBuffer, Circuit& circuit,
                                  CircuitReadings* readings) {
  long charsRead = 0;
  do {
    if (!readPiece(in, lineBuffer, charsRead)) return CircuitReadStatus::kReadError;
    if (charsRead > kMaxCircuitFileChars) return CircuitReadStatus::kTooLong;
    applyCircuitLine(circuit, lineBuffer, readings);
  } while (std::feof(in) == 0);
  return CircuitReadStatus::kComplete;
}

bool readCircuitFile(std::FILE* in, char* lineBuffer, Circuit& circuit) {
  return readCircuitFile(in, lineBuffer, circuit, nullptr) == CircuitReadStatus::kComplete;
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
