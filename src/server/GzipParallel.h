#pragma once

// Gzip compression of a large buffer on several threads: the buffer is cut
// into pieces, each deflated on its own and ended on a byte boundary (a sync
// flush), and the pieces are joined into one gzip member whose CRC-32 is
// combined from theirs. Any gzip reader inflates it as one stream.

#include <cstddef>
#include <string>
#include <string_view>

namespace ionhop::server {

// zlib's fastest level: the arrays are small integers and repeated values,
// which the fastest level already shrinks several times over.
inline constexpr int kCoverageGzipLevel = 1;

std::string gzipParallel(std::string_view data, unsigned threads, int level = kCoverageGzipLevel);

}  // namespace ionhop::server
