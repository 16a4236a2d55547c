#include "ApiError.h"

#include <nlohmann/json.hpp>

namespace ionhop::server {

std::string apiErrorJson(const ApiError& e) {
  nlohmann::json body = {{"error", e.error},
                         {"parameter", e.parameter},
                         {"value", e.value},
                         {"accepted", e.accepted}};
  if (e.line > 0) body["line"] = e.line;
  // Replacement characters stand for bytes of a request that are not UTF-8.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ionhop::server
