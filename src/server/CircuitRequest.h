#pragma once

// The circuit of a request: query parameters named after the circuit file's
// keys in lower case, or a circuit file's text as a text/plain POST body.
// Both are read and checked by the library's reader, so a value is refused
// in the same words as on the command line.
//
// A site's antenna pattern (the table of ionhop/AntennaPattern.h) comes as
// the body of a POST with Content-Type text/csv, the circuit then in the
// query parameters and pattern=tx (site 1's antenna) or pattern=rx (site
// 2's) saying whose it is; it is read by the library's pattern reader and
// takes the place of that site's antenna. The server never reads a file a
// request names.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ApiError.h"
#include "ionhop/CircuitReader.h"

namespace ionhop::server {

// What a request brings that can hold a circuit.
struct CircuitSource {
  bool isPost = false;
  std::string queryText;    // the raw query string, without the '?'
  std::string contentType;  // of the body; empty when none was given
  std::string body;
  // The map and coverage endpoints read every circuit in map mode (as if its
  // [Output] were Map), so that their grid is checked as the command line
  // checks a map-mode circuit.
  bool mapMode = false;
  // Query parameters of the endpoint itself (not circuit keys), left to the
  // endpoint: skipped here, for a GET and a POST alike.
  std::vector<std::string> endpointParameters;
};

// The (key, value) pairs of a query string, decoded, in the order given.
std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& queryText);

// The accepted circuit, or the refusal (400 naming the parameter, the value
// and what is accepted, and for a refused pattern the line of the body; 415
// for a body that is neither text/plain nor text/csv).
std::variant<CircuitReading, ApiError> readRequestCircuit(const CircuitSource& source);

}  // namespace ionhop::server
