#include "driver/CircuitReader.h"

#include <cstdio>
#include <string>

#include "driver/CircuitCheck.h"
#include "driver/CircuitFile.h"
#include "ionhop/CircuitKeys.h"

namespace ionhop {
namespace {

// Completes, checks and gathers the warnings of a circuit as read.
void finishReading(CircuitReading& r, const CircuitReadings& readings, CircuitMode mode) {
  r.circuit = completeCircuit(r.input);
  bool mapMode = isMapMode(r.circuit);
  if (mode == CircuitMode::kMap) {
    mapMode = true;
    r.circuit.outputMode = "Map";
  } else if (mode == CircuitMode::kNormal) {
    mapMode = false;
    if (isMapMode(r.circuit)) r.circuit.outputMode = "Normal";
  }
  const CircuitCheck check = checkCircuit(r.input, r.circuit, readings, mapMode);
  if (!check.ok) {
    r.status = CircuitReadStatus::kRefused;
    r.problem = check.problem;
    r.refusal = check.refusal;
    return;
  }
  r.status = CircuitReadStatus::kAccepted;
  r.warnings = circuitWarnings(r.input, readings);
}

CircuitReading readText(std::string_view text, CircuitMode mode) {
  CircuitReading r;
  CircuitReadings readings;
  if (!applyCircuitText(text, r.input, readings)) {
    r.status = CircuitReadStatus::kTooLong;
    r.problem = "the file cannot be read to its end (a circuit file holds at most " +
                std::to_string(kMaxCircuitFileChars) + " characters)";
    return r;
  }
  finishReading(r, readings, mode);
  return r;
}

}  // namespace

bool applyCircuitText(std::string_view text, CircuitInput& input, CircuitReadings& readings) {
  std::size_t pos = 0;
  long charsRead = 0;
  bool atEnd = false;
  std::string piece;
  do {
    piece.clear();
    while (piece.size() < static_cast<std::size_t>(kLinePieceChars)) {
      if (pos == text.size()) {
        atEnd = true;
        break;
      }
      char ch = text[pos++];
      ++charsRead;
      if (ch == '\r') {
        // CR LF is one line end; a lone CR (old Mac files) is one as well.
        if (pos < text.size() && text[pos] == '\n') {
          ++pos;
          ++charsRead;
        }
        ch = '\n';
      }
      piece += ch;
      if (ch == '\n') break;
    }
    if (charsRead > kMaxCircuitFileChars) return false;
    applyCircuitLine(input, piece.c_str(), readings);
  } while (!atEnd);
  return true;
}

CircuitReading readCircuitFileFor(const std::string& path, CircuitMode mode) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (in == nullptr) {
    CircuitReading r;
    r.status = CircuitReadStatus::kCannotOpen;
    r.problem = "the file cannot be opened";
    return r;
  }
  std::string text;
  int ch = 0;
  // One character past the most a circuit file holds tells a longer file.
  while (static_cast<long>(text.size()) <= kMaxCircuitFileChars && (ch = std::getc(in)) != EOF)
    text += static_cast<char>(ch);
  const bool readError = std::ferror(in) != 0;
  std::fclose(in);
  if (readError) {
    CircuitReading r;
    r.status = CircuitReadStatus::kReadError;
    r.problem = "the file cannot be read to its end";
    return r;
  }
  return readText(text, mode);
}

CircuitReading readCircuitFile(const std::string& path) {
  return readCircuitFileFor(path, CircuitMode::kAsOutputKey);
}

CircuitReading readCircuitText(std::string_view text) {
  return readText(text, CircuitMode::kAsOutputKey);
}

const std::vector<std::string>& circuitKeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const CircuitKey& key : circuitKeys()) all.push_back(key.name);
    return all;
  }();
  return names;
}

CircuitReading readCircuitKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
  // Every name first: an unknown key is the refusal, whatever the values.
  std::vector<CircuitKeyId> ids;
  for (const auto& [name, value] : keys) {
    CircuitKeyId id{};
    if (!circuitKeyOfName(name, id)) {
      CircuitReading r;
      r.status = CircuitReadStatus::kRefused;
      for (const std::string& n : circuitKeyNames())
        r.refusal.accepted += (r.refusal.accepted.empty() ? "" : ", ") + n;
      r.refusal.key = name;
      r.refusal.value = value;
      r.refusal.unknownKey = true;
      r.problem = "unknown key \"" + name + "\": the accepted keys are " + r.refusal.accepted;
      return r;
    }
    ids.push_back(id);
  }
  std::string text;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& value = keys[i].second;
    if (value.find_first_of("\r\n") != std::string::npos) {
      CircuitReading r;
      r.status = CircuitReadStatus::kRefused;
      r.refusal.key = circuitKeyText(ids[i]);
      r.refusal.name = circuitKeyName(ids[i]);
      r.refusal.accepted = "a value must be one line, without a line end";
      r.problem = r.refusal.key + ": " + r.refusal.accepted;
      return r;
    }
    text.append(circuitKeyText(ids[i])).append(value).append("\n");
  }
  return readText(text, CircuitMode::kAsOutputKey);
}

}  // namespace ionhop
