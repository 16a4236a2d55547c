#pragma once

// A refused request: the HTTP status and the JSON body that names what was
// refused, the value given and what is accepted.

#include <string>

namespace ionhop::server {

struct ApiError {
  int status = 400;
  std::string error;      // one line, in the same words as the command line's refusal
  std::string parameter;  // the query parameter, header or option concerned ("" when none)
  std::string value;      // the value given
  std::string accepted;   // what would be accepted
  long line = 0;          // the line of a body the refusal is about (1 = first), 0 when none
};

// {"error": ..., "parameter": ..., "value": ..., "accepted": ...}, and
// "line" when the refusal is about a line of the body.
std::string apiErrorJson(const ApiError& e);

}  // namespace ionhop::server
