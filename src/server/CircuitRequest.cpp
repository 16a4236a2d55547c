#include "CircuitRequest.h"

#include <algorithm>
#include <cctype>

#include "HttpServer.h"

namespace ionhop::server {
namespace {

constexpr const char* kCircuitBodyType = "text/plain";
// Map mode, as a circuit file's line and as a key and its value.
constexpr const char* kMapModeLine = "[Output] Map\n";
constexpr const char* kOutputKey = "output";
constexpr const char* kMapModeValue = "Map";

std::string joinedKeyNames() {
  std::string out;
  for (const std::string& k : circuitKeyNames()) {
    if (!out.empty()) out += ", ";
    out += k;
  }
  return out;
}

bool isCircuitKey(const std::string& key) {
  const auto& names = circuitKeyNames();
  return std::find(names.begin(), names.end(), key) != names.end();
}

// The media type of a Content-Type value, lower case, without parameters.
std::string mediaType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
  type.erase(0, type.find_first_not_of(" \t"));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type;
}

ApiError refusalOf(const CircuitReading& reading, const std::string& knownValue) {
  ApiError e;
  e.status = 400;
  e.error = reading.problem;
  e.parameter = parameterOfKey(reading.problemKey);
  splitProblem(reading.problem, reading.problemKey, knownValue, e.value, e.accepted);
  return e;
}

}  // namespace

std::string parameterOfKey(const std::string& problemKey) {
  std::string p;
  for (char c : problemKey) {
    if (c == '[' || c == ']') continue;
    p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return p;
}

void splitProblem(const std::string& problem, const std::string& problemKey,
                  const std::string& knownValue, std::string& value, std::string& accepted) {
  std::size_t start = 0;
  if (!problemKey.empty() && problem.rfind(problemKey, 0) == 0) {
    start = problemKey.size();
    if (start < problem.size() && problem[start] == ' ') ++start;
  }
  const std::string withKnown = knownValue + ": ";
  if (!knownValue.empty() && problem.compare(start, withKnown.size(), withKnown) == 0) {
    value = knownValue;
    accepted = problem.substr(start + withKnown.size());
    return;
  }
  const auto colon = problem.find(": ", start);
  if (colon == std::string::npos) {
    value = knownValue;
    accepted = problem.substr(start);
    return;
  }
  value = problem.substr(start, colon - start);
  accepted = problem.substr(colon + 2);
}

std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& queryText) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  while (start <= queryText.size()) {
    const std::size_t amp = std::min(queryText.find('&', start), queryText.size());
    const std::string_view part(queryText.data() + start, amp - start);
    if (!part.empty()) {
      const auto eq = part.find('=');
      const std::string_view key = part.substr(0, eq);
      const std::string_view value =
          eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
      pairs.emplace_back(percentDecoded(key, true), percentDecoded(value, true));
    }
    start = amp + 1;
  }
  return pairs;
}

std::variant<CircuitReading, ApiError> readRequestCircuit(const CircuitSource& source) {
  auto pairs = queryPairs(source.queryText);
  std::erase_if(pairs, [&](const auto& pair) {
    return std::find(source.endpointParameters.begin(), source.endpointParameters.end(),
                     pair.first) != source.endpointParameters.end();
  });
  // A NUL (%00) would end the value wherever it is read as C text: refused.
  for (const auto& [key, value] : pairs) {
    if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
      std::string shown = key;
      std::replace(shown.begin(), shown.end(), '\0', ' ');
      std::string shownValue;
      for (char c : value) shownValue += c == '\0' ? std::string("%00") : std::string(1, c);
      return ApiError{400,
                      "parameter '" + shown + "': a NUL character (%00) is not accepted in a " +
                          (key.find('\0') != std::string::npos ? "name" : "value"),
                      shown, shownValue, "text without NUL characters"};
    }
  }
  if (source.isPost) {
    if (!pairs.empty()) {
      return ApiError{400,
                      "parameter '" + pairs.front().first +
                          "': a POST request takes its circuit from the body alone",
                      pairs.front().first, pairs.front().second,
                      "no query parameters with a circuit file in the body"};
    }
    if (mediaType(source.contentType) != kCircuitBodyType) {
      return ApiError{415,
                      "Content-Type '" + source.contentType +
                          "': the body must be a circuit file's text, Content-Type text/plain",
                      "Content-Type", source.contentType, kCircuitBodyType};
    }
    CircuitReading reading =
        readCircuitText(source.mapMode ? source.body + "\n" + kMapModeLine : source.body);
    if (reading.status == CircuitReadStatus::kTooLong) {
      return ApiError{413, "the body is longer than a circuit file may be", "body",
                      std::to_string(source.body.size()) + " bytes",
                      "at most " + std::to_string(kMaxCircuitFileChars) + " characters"};
    }
    if (!reading.accepted()) return refusalOf(reading, "");
    return reading;
  }
  for (const auto& [key, value] : pairs) {
    if (key.empty()) {
      return ApiError{400, "a query parameter without a name ('=" + value + "')", "query",
                      "=" + value, "key=value pairs, each key a circuit file's key in lower case"};
    }
    if (!isCircuitKey(key)) {
      return ApiError{400, "unknown parameter '" + key + "'", key, value,
                      "the circuit file's keys in lower case: " + joinedKeyNames()};
    }
  }
  auto applied = pairs;
  if (source.mapMode) applied.emplace_back(kOutputKey, kMapModeValue);
  CircuitReading reading = readCircuitKeys(applied);
  if (!reading.accepted()) {
    // The value given for the key the problem is about (the last one applied).
    const std::string parameter = parameterOfKey(reading.problemKey);
    std::string given;
    for (const auto& [key, value] : pairs) {
      if (key == parameter) given = value;
    }
    return refusalOf(reading, given);
  }
  return reading;
}

}  // namespace ionhop::server
