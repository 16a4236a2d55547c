#pragma once

// Content codings of request and answer bodies: a compressed request body is
// inflated within the body bound, and an answer is gzip-compressed for a
// client that accepts gzip.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "ApiError.h"

namespace ionhop::server {

// The body as sent with Content-Encoding contentEncoding ("" or "identity":
// as it is; "gzip", "x-gzip" or "deflate": inflated), or the refusal: 415 for
// another coding, 413 when it inflates to more than maxBytes, 400 when it is
// not a valid stream of its coding.
std::variant<std::string, ApiError> decodedBody(const std::string& contentEncoding,
                                                std::string body, std::size_t maxBytes);

// True when an Accept-Encoding value accepts gzip (by name or by "*", with a
// weight above 0).
bool acceptsGzip(const std::string& acceptEncoding);

// True for the media types worth compressing: text, JSON, JavaScript, SVG.
bool isCompressibleType(const std::string& contentType);

// zlib's level for answers compressed on the fly (the page's files are
// compressed once, at the same level). Measured on the 1- and 2-degree map
// files (12.4 and 3.1 MB) and the page's country outlines (0.76 MB): level 6
// makes them 0.40, 0.15 and 0.24 MB in 138, 62 and 54 ms on one thread, less
// than half of level 1's bytes; an answer of a megabyte or more is
// compressed in pieces on the sweep threads (see docs/performance.md).
inline constexpr int kAnswerGzipLevel = 6;

// An answer shorter than this (a prediction's JSON, a report) is compressed at
// zlib's fastest level instead: such an answer is made and compressed for each
// request, on the connection's thread, and level 6 cost five times the rest of
// the answer. A prediction's document with its reception (125 KB) took 3.2 ms
// at level 6 against 0.7 ms for the whole answer uncompressed; level 1 makes
// it 37 KB instead of 31 KB (see docs/performance.md).
inline constexpr std::size_t kFastGzipBelowBytes = std::size_t{1} << 20;
inline constexpr int kFastGzipLevel = 1;

}  // namespace ionhop::server
