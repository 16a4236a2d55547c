#include "output/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "output/JsonText.h"

namespace ionhop {
namespace {

// Whether the byte stands for itself inside a JSON string: printable ASCII
// other than the quotation mark and the backslash.
bool plainByte(char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; }

bool plainText(std::string_view text) { return std::all_of(text.begin(), text.end(), plainByte); }

// Member names up to this length are written in one piece with their figure.
constexpr std::size_t kShortName = 48;
// Room for a figure: a sign, 17 digits, a point and an exponent, or the JSON
// library's longest fixed form ("0.000" and 17 digits).
constexpr std::size_t kFigureChars = 32;

// Writes x at p as the JSON library writes it (its own conversion, the one its
// documents are made with, so that a figure has one text whichever way the
// document is written; null when not finite) and returns the end.
char* writeFigure(char* p, double x) {
  if (!std::isfinite(x)) return std::copy_n("null", 4, p);
  return nlohmann::detail::to_chars(p, p + kFigureChars, x);
}

}  // namespace

void JsonWriter::key(std::string_view name) {
  if (name.size() > kShortName || !plainText(name)) {
    separate();
    appendText(name);
    out_ += ':';
    afterItem_ = false;
    return;
  }
  char buffer[kShortName + 4];
  char* p = buffer;
  if (afterItem_) *p++ = ',';
  *p++ = '"';
  p = std::copy(name.begin(), name.end(), p);
  *p++ = '"';
  *p++ = ':';
  out_.append(buffer, p);
  afterItem_ = false;
}

void JsonWriter::value(double x) {
  char buffer[kFigureChars + 1];
  char* p = buffer;
  if (afterItem_) *p++ = ',';
  afterItem_ = true;
  out_.append(buffer, writeFigure(p, x));
}

void JsonWriter::member(std::string_view name, double x) {
  if (name.size() > kShortName || !plainText(name)) {
    key(name);
    value(x);
    return;
  }
  char buffer[kShortName + 4 + kFigureChars];
  char* p = buffer;
  if (afterItem_) *p++ = ',';
  *p++ = '"';
  p = std::copy(name.begin(), name.end(), p);
  *p++ = '"';
  *p++ = ':';
  out_.append(buffer, writeFigure(p, x));
  afterItem_ = true;
}

void JsonWriter::appendText(std::string_view text) {
  if (plainText(text)) {
    out_ += '"';
    out_ += text;
    out_ += '"';
    return;
  }
  // A text with escapes or bytes beyond ASCII (a name or a file name, rarely)
  // goes through the one rule for text that is not UTF-8.
  out_ += jsonText(nlohmann::json(std::string(text)));
}

}  // namespace ionhop
