#pragma once

// A JSON document written straight into a string, member by member, with no
// tree in between: the library's large documents (a prediction holds some
// ten thousand figures) are written through here. The bytes are those that
// jsonText (output/JsonText.h) gives for the same tree: no blanks, members in
// the order written, a double as the JSON library's shortest text that reads
// back as it ("1.0", "0.30000000000000004", "1e-300"; null when not finite),
// a whole number in decimal, a text under jsonText's rule for bytes that are
// not UTF-8 (each becomes U+FFFD).

#include <charconv>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ionhop {

class JsonWriter {
 public:
  // Appends to out, which the writer does not own.
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // The name of the next member of the open object; its value follows.
  void key(std::string_view name);

  void value(double x);
  template <std::integral Whole>
    requires(!std::same_as<Whole, bool>)
  void value(Whole n) {
    char buffer[24];
    char* p = buffer;
    if (afterItem_) *p++ = ',';
    afterItem_ = true;
    out_.append(buffer, std::to_chars(p, buffer + sizeof buffer, n).ptr);
  }
  void value(bool b) {
    separate();
    out_ += b ? "true" : "false";
  }
  void value(std::string_view text) {
    separate();
    appendText(text);
  }
  void value(const char* text) { value(std::string_view(text)); }
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(std::nullptr_t) {
    separate();
    out_ += "null";
  }
  // The value when there is one, null when there is none.
  template <typename T>
  void value(const std::optional<T>& x) {
    if (x)
      value(*x);
    else
      value(nullptr);
  }

  // A member: key(name), then value(x).
  template <typename T>
  void member(std::string_view name, const T& x) {
    key(name);
    value(x);
  }
  // The same for a figure, the document's commonest member, in one piece.
  void member(std::string_view name, double x);

 private:
  void separate() {
    if (afterItem_) out_ += ',';
    afterItem_ = true;
  }
  void open(char bracket) {
    separate();
    out_ += bracket;
    afterItem_ = false;
  }
  void close(char bracket) {
    out_ += bracket;
    afterItem_ = true;
  }
  void appendText(std::string_view text);

  std::string& out_;
  // Whether the open object or array already holds an item, so that the next
  // one is preceded by a comma.
  bool afterItem_ = false;
};

}  // namespace ionhop
