#include "CircuitRequest.h"

#include <algorithm>
#include <cctype>

#include "HttpServer.h"
#include "ionhop/AntennaPattern.h"

namespace ionhop::server {
namespace {

constexpr const char* kCircuitBodyType = "text/plain";
// A site's antenna pattern as the body, and the parameter that names the site.
constexpr const char* kPatternBodyType = "text/csv";
constexpr const char* kPatternParameter = "pattern";
constexpr const char* kPatternSites = "tx (the antenna at site 1) or rx (the antenna at site 2)";
constexpr const char* kPatternAccepted =
    "an antenna pattern: the table of '# ionhop-antenna 1', the column line "
    "'freq_mhz,azimuth_deg,elevation_deg,gain_dbi' and one row per grid point, or an "
    "antenna file of type 11, 13 or 14 (docs/antennas.md)";
// Map mode, as a circuit file's line and as a key and its value.
constexpr const char* kMapModeLine = "[Output] Map\n";
constexpr const char* kOutputKey = "output";
constexpr const char* kMapModeValue = "Map";

// The media type of a Content-Type value, lower case, without parameters.
std::string mediaType(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
  type.erase(0, type.find_first_not_of(" \t"));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type;
}

// What a refusal names for a query parameter given without a name ("=x").
constexpr const char* kNamelessParameter = "query";

// The 400 of a refused circuit, from the reader's parts; an unknown key is
// named as the query parameter it is.
ApiError refusalOf(const CircuitReading& reading) {
  const CircuitRefusal& r = reading.refusal;
  if (r.unknownKey && r.key.empty()) {
    return ApiError{400, "a query parameter without a name ('=" + r.value + "')",
                    kNamelessParameter,
                    "=" + r.value, "key=value pairs, each key a circuit file's key in lower case"};
  }
  if (r.unknownKey) {
    return ApiError{400, "unknown parameter '" + r.key + "'", r.key, r.value,
                    "the circuit file's keys in lower case: " + r.accepted};
  }
  return ApiError{400, reading.problem, r.name, r.value, r.accepted};
}

// The text with each NUL written as the %00 that sent it.
std::string withNulsShown(const std::string& text) {
  std::string shown;
  for (char c : text) shown += c == '\0' ? std::string("%00") : std::string(1, c);
  return shown;
}

// The circuit of the query parameters with the text/csv body as the antenna
// pattern of the site that pattern= names.
std::variant<CircuitReading, ApiError> readPatternRequest(
    std::vector<std::pair<std::string, std::string>> pairs, const CircuitSource& source) {
  const auto named = std::find_if(pairs.begin(), pairs.end(),
                                  [](const auto& pair) { return pair.first == kPatternParameter; });
  if (named == pairs.end()) {
    return ApiError{400,
                    "a text/csv body is an antenna pattern: the parameter 'pattern' must say "
                    "whose, tx or rx",
                    kPatternParameter, "", kPatternSites};
  }
  const std::string site = named->second;
  if (site != "tx" && site != "rx") {
    return ApiError{400, "pattern '" + withNulsShown(site) + "': the pattern is tx or rx",
                    kPatternParameter, withNulsShown(site), kPatternSites};
  }
  pairs.erase(named);
  const bool tx = site == "tx";
  const std::string antennaKey = tx ? "txantenna" : "rxantenna";
  for (const auto& [key, value] : pairs) {
    if (key == kPatternParameter || key == antennaKey) {
      return ApiError{400,
                      "parameter '" + key + "': the body's pattern is the antenna at site " +
                          (tx ? "1" : "2") + "; give it once and no " + antennaKey,
                      key, value, "one pattern= and, for the other site only, its antenna"};
    }
  }
  if (source.mapMode) pairs.emplace_back(kOutputKey, kMapModeValue);
  CircuitReading reading = readCircuitKeys(pairs);
  if (!reading.accepted()) return refusalOf(reading);
  AntennaPatternReading pattern = readAntennaPatternText(source.body);
  if (!pattern.accepted) {
    ApiError e{400, "antenna pattern (the body): " + pattern.problem, "body",
               pattern.problemLine > 0 ? "line " + std::to_string(pattern.problemLine) : "",
               kPatternAccepted};
    e.line = pattern.problemLine;
    return e;
  }
  Antenna& antenna = tx ? reading.input.txAntenna : reading.input.rxAntenna;
  antenna.type = AntennaType::kPattern;
  antenna.pattern = std::make_shared<const AntennaPattern>(std::move(pattern.pattern));
  (tx ? reading.circuit.txAntenna : reading.circuit.rxAntenna) = antenna;
  return reading;
}

}  // namespace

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
      std::string shown = key.empty() ? kNamelessParameter : key;
      std::replace(shown.begin(), shown.end(), '\0', ' ');
      const std::string shownValue = withNulsShown(value);
      return ApiError{400,
                      "parameter '" + shown + "': a NUL character (%00) is not accepted in a " +
                          (key.find('\0') != std::string::npos ? "name" : "value"),
                      shown, shownValue, "text without NUL characters"};
    }
  }
  const bool patternBody = source.isPost && mediaType(source.contentType) == kPatternBodyType;
  if (patternBody) return readPatternRequest(std::move(pairs), source);
  for (const auto& [key, value] : pairs) {
    if (key == kPatternParameter) {
      return ApiError{400,
                      "parameter 'pattern': an antenna pattern comes as the body of a POST "
                      "with Content-Type text/csv",
                      key, withNulsShown(value), "pattern= with a text/csv POST body only"};
    }
  }
  if (source.isPost) {
    if (!pairs.empty()) {
      const std::string& key = pairs.front().first;
      const std::string parameter = key.empty() ? kNamelessParameter : key;
      return ApiError{400,
                      "parameter '" + parameter +
                          "': a POST request takes its circuit from the body alone",
                      parameter, withNulsShown(pairs.front().second),
                      "no query parameters with a circuit file in the body"};
    }
    if (mediaType(source.contentType) != kCircuitBodyType) {
      return ApiError{415,
                      "Content-Type '" + source.contentType +
                          "': the body must be a circuit file's text, Content-Type text/plain "
                          "(or an antenna pattern, Content-Type text/csv)",
                      "Content-Type", source.contentType,
                      std::string(kCircuitBodyType) + " or " + kPatternBodyType};
    }
    CircuitReading reading =
        readCircuitText(source.mapMode ? source.body + "\n" + kMapModeLine : source.body);
    if (reading.status == CircuitReadStatus::kTooLong) {
      return ApiError{413, "the body is longer than a circuit file may be", "body",
                      std::to_string(source.body.size()) + " bytes",
                      "at most " + std::to_string(kMaxCircuitFileChars) + " characters"};
    }
    if (!reading.accepted()) return refusalOf(reading);
    return reading;
  }
  auto applied = pairs;
  if (source.mapMode) applied.emplace_back(kOutputKey, kMapModeValue);
  CircuitReading reading = readCircuitKeys(applied);
  if (!reading.accepted()) return refusalOf(reading);
  return reading;
}

}  // namespace ionhop::server
