#pragma once

// The text of a JSON document, under the one rule for text that is not
// UTF-8. Names and file names are bytes (the report prints them as read, a
// Latin-1 "Troms\xf8" included), but a JSON document is UTF-8: what is not
// UTF-8 is written as U+FFFD, the replacement character, one for each byte
// that cannot begin or continue a character and one for each character cut
// short ("\xe2\x82z" gives U+FFFD then "z"), the rest of the text as it is
// (Unicode's "maximal subparts" practice). Every JSON document of the library
// is written through here (JsonWriter.h, too, writes each text that is not
// plain ASCII through here), so that none can fail on a name.

#include <nlohmann/json.hpp>

#include <string>

namespace ionhop {

template <typename JsonDocument>
std::string jsonText(const JsonDocument& document) {
  constexpr int kNoIndent = -1;
  constexpr bool kAsciiOnly = false;
  return document.dump(kNoIndent, ' ', kAsciiOnly, nlohmann::json::error_handler_t::replace);
}

}  // namespace ionhop
