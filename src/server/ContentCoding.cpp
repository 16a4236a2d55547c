#include "ContentCoding.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace ionhop::server {
namespace {

// zlib's window bits: 15 with 16 added reads a gzip wrapper, as it is a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kZlibWindowBits = 15;
constexpr int kRawDeflateWindowBits = -15;
constexpr std::size_t kInflateStepBytes = 64 * 1024;

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

enum class InflateResult { kDone, kTooLarge, kBad };

// Inflates all of in into out with the given window bits; at most maxBytes.
// A gzip body may hold several members one after the other.
InflateResult inflateAll(const std::string& in, int windowBits, std::size_t maxBytes,
                         std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) return InflateResult::kBad;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  InflateResult result = InflateResult::kBad;
  for (;;) {
    const std::size_t had = out.size();
    const std::size_t room = std::min(kInflateStepBytes, maxBytes + 1 - had);
    out.resize(had + room);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + had);
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    out.resize(had + room - z.avail_out);
    if (out.size() > maxBytes) {
      result = InflateResult::kTooLarge;
      break;
    }
    if (rc == Z_STREAM_END) {
      if (z.avail_in == 0) {
        result = InflateResult::kDone;
        break;
      }
      // Another gzip member follows (gzip only; other codings hold one stream).
      if (windowBits != kGzipWindowBits || inflateReset(&z) != Z_OK) break;
      continue;
    }
    if (rc != Z_OK) break;  // a corrupt stream, or one cut short (Z_BUF_ERROR)
    if (z.avail_in == 0 && z.avail_out != 0) break;  // ends before its end
  }
  inflateEnd(&z);
  return result;
}

}  // namespace

std::variant<std::string, ApiError> decodedBody(const std::string& contentEncoding,
                                                std::string body, std::size_t maxBytes) {
  const std::string coding = lowered(trimmed(contentEncoding));
  if (coding.empty() || coding == "identity") return body;
  const std::string accepted = "gzip, deflate or none (identity)";
  int windowBits = 0;
  if (coding == "gzip" || coding == "x-gzip") {
    windowBits = kGzipWindowBits;
  } else if (coding == "deflate") {
    // A zlib stream, as the coding is defined; raw deflate as many clients send it.
    windowBits = body.size() >= 2 && (static_cast<unsigned char>(body[0]) & 0x0f) == 8 &&
                         ((static_cast<unsigned char>(body[0]) << 8) |
                          static_cast<unsigned char>(body[1])) % 31 == 0
                     ? kZlibWindowBits
                     : kRawDeflateWindowBits;
  } else {
    return ApiError{415,
                    "Content-Encoding '" + contentEncoding +
                        "': the body must be sent as it is or compressed with gzip or deflate",
                    "Content-Encoding", contentEncoding, accepted};
  }
  std::string out;
  switch (inflateAll(body, windowBits, maxBytes, out)) {
    case InflateResult::kDone:
      return out;
    case InflateResult::kTooLarge:
      return ApiError{413,
                      "the request body inflates to more than the server's " +
                          std::to_string(maxBytes) + " bytes",
                      "body", "more than " + std::to_string(maxBytes) + " bytes inflated",
                      "at most " + std::to_string(maxBytes) + " bytes (--max-body)"};
    case InflateResult::kBad:
      break;
  }
  return ApiError{400,
                  "Content-Encoding '" + contentEncoding + "': the body is not a valid " + coding +
                      " stream",
                  "Content-Encoding", contentEncoding,
                  "a body compressed whole with " + coding + ", or one sent as it is"};
}

bool acceptsGzip(const std::string& acceptEncoding) {
  std::size_t start = 0;
  while (start <= acceptEncoding.size()) {
    const std::size_t comma = acceptEncoding.find(',', start);
    const std::string item = acceptEncoding.substr(
        start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t semicolon = item.find(';');
    const std::string name = lowered(trimmed(item.substr(0, semicolon)));
    double weight = 1.0;
    if (semicolon != std::string::npos) {
      const std::string parameter = lowered(trimmed(item.substr(semicolon + 1)));
      if (parameter.rfind("q=", 0) == 0) weight = std::strtod(parameter.c_str() + 2, nullptr);
    }
    if ((name == "gzip" || name == "x-gzip" || name == "*") && weight > 0.0) return true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return false;
}

bool isCompressibleType(const std::string& contentType) {
  const std::string type = lowered(contentType.substr(0, contentType.find(';')));
  return type.rfind("text/", 0) == 0 || type == "application/json" ||
         type == "application/geo+json" || type == "application/manifest+json" ||
         type == "application/javascript" || type == "image/svg+xml";
}

}  // namespace ionhop::server
