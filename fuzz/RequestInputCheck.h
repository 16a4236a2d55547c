#pragma once

// The check of one fuzz input taken for what a client sends the server's
// request path: its first byte chooses what the rest is (a query string, a
// circuit file in a POST body, a compressed body, an Accept-Encoding value),
// and the server's readers and JSON writers must answer it with a refusal
// that names what was refused in valid JSON, or an accepted circuit whose
// documents are valid JSON, without a crash or an exception. Used by the
// fuzz target and by the server test that replays what the fuzzer found.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "ApiError.h"
#include "CircuitRequest.h"
#include "ContentCoding.h"
#include "HttpServer.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"

namespace ionhop::fuzzcheck {

// The largest inflated body the check allows, as the server's --max-body.
inline constexpr std::size_t kRequestBodyBound = 4096;

// What the first byte of an input makes of the rest.
enum class RequestPart : std::uint8_t {
  kQuery,           // a GET's query string
  kMapQuery,        // the same, for the map and coverage endpoints
  kBody,            // a POST's text/plain body, and the same as a text/csv pattern
  kGzipBody,        // a body sent with Content-Encoding gzip
  kDeflateBody,     // ... deflate
  kAcceptEncoding,  // an Accept-Encoding value, and a path to percent-decode
  kCount
};

// "" when the JSON text parses strictly (valid UTF-8 included), else why not.
inline std::string jsonProblem(const std::string& text, const char* what) {
  return nlohmann::json::accept(text) ? "" : std::string(what) + " is not valid JSON";
}

inline std::string refusalProblem(const server::ApiError& e) {
  if (e.status < 400 || e.status > 499) return "a refusal with status " + std::to_string(e.status);
  if (e.error.empty() || e.accepted.empty()) return "a refusal that says nothing: " + e.error;
  // A refusal names its parameter; one about several keys at once (the two
  // sites too close) names them in its words and no single parameter.
  const bool aboutSeveralKeys = std::count(e.error.begin(), e.error.end(), '[') >= 2;
  if (e.status == 400 && e.parameter.empty() && !aboutSeveralKeys) {
    return "a 400 that names no parameter: " + e.error;
  }
  return jsonProblem(server::apiErrorJson(e), "the refusal");
}

inline std::string requestInputProblem(const std::uint8_t* data, std::size_t size,
                                       const Coefficients& coefficients) {
  if (size == 0) return "";
  const auto part = static_cast<RequestPart>(data[0] % static_cast<std::uint8_t>(RequestPart::kCount));
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (part) {
      case RequestPart::kQuery:
      case RequestPart::kMapQuery:
      case RequestPart::kBody: {
        if (part == RequestPart::kBody) {
          // The same bytes as a site's antenna pattern (a text/csv body).
          server::CircuitSource pattern;
          pattern.isPost = true;
          pattern.body = rest;
          pattern.contentType = "text/csv";
          // An accepted circuit, so that the body reaches the pattern reader.
          pattern.queryText =
              "pattern=tx&month=6&ssn=80&lat1=51.5&long1=-0.12&lat2=40.7&long2=-74&power=100&"
              "freq01=14.2";
          const auto read = server::readRequestCircuit(pattern);
          if (const auto* e = std::get_if<server::ApiError>(&read)) {
            if (auto p = refusalProblem(*e); !p.empty()) return p;
          }
        }
        server::CircuitSource source;
        source.mapMode = part == RequestPart::kMapQuery;
        source.isPost = part == RequestPart::kBody;
        if (source.isPost) {
          source.body = rest;
          source.contentType = "text/plain";
        } else {
          source.queryText = rest;
        }
        const auto read = server::readRequestCircuit(source);
        if (const auto* e = std::get_if<server::ApiError>(&read)) return refusalProblem(*e);
        const CircuitReading& reading = std::get<CircuitReading>(read);
        const std::string circuitJson = formatCircuitJson(reading.circuit, reading.input);
        if (auto p = jsonProblem(circuitJson, "the circuit"); !p.empty()) return p;
        if (isMapMode(reading.circuit)) return "";  // a sweep: not fuzzed here
        const Prediction prediction = predict(reading.circuit, coefficients);
        return jsonProblem(formatJson(prediction, RunSources{reading.input, coefficients}),
                           "the prediction");
      }
      case RequestPart::kGzipBody:
      case RequestPart::kDeflateBody: {
        const auto decoded = server::decodedBody(
            part == RequestPart::kGzipBody ? "gzip" : "deflate", rest, kRequestBodyBound);
        if (const auto* e = std::get_if<server::ApiError>(&decoded)) {
          if (e->status != 400 && e->status != 413) return "a body refused with " + std::to_string(e->status);
          return refusalProblem(*e);
        }
        if (std::get<std::string>(decoded).size() > kRequestBodyBound) {
          return "a body inflated past the bound";
        }
        return "";
      }
      case RequestPart::kAcceptEncoding: {
        (void)server::acceptsGzip(rest);
        if (server::percentDecoded(rest, true).size() > rest.size()) return "decoding grew the text";
        return "";
      }
      case RequestPart::kCount:
        break;
    }
  } catch (const std::exception& e) {
    return std::string("an exception: ") + e.what();
  }
  return "";
}

}  // namespace ionhop::fuzzcheck
