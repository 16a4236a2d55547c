#pragma once

// Gzip compression in pieces: each piece is deflated on its own and ended on
// a byte boundary (a sync flush), and the pieces, joined in order between the
// gzip header and a trailer whose CRC-32 is combined from theirs, make one
// gzip member that any gzip reader inflates as one stream. So the pieces can
// be compressed on several threads at once and sent as soon as each is ready.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ionhop::server {

// zlib's fastest level: the arrays are small integers and repeated values,
// which the fastest level already shrinks several times over.
inline constexpr int kCoverageGzipLevel = 1;

// One piece of the data, deflated.
struct DeflatedPiece {
  std::string bytes;           // raw deflate, ended by a sync flush (or the final block)
  std::uint32_t crc32 = 0;     // of the piece's uncompressed bytes
  std::size_t inputBytes = 0;  // their count
};

// Deflates piece at zlib's level (0..9); last: the final piece of the member.
DeflatedPiece deflatePiece(std::string_view piece, bool last, int level);

// A deflated piece as one string (its CRC-32 and input length first), to
// travel where only a string goes, and back.
std::string packedPiece(const DeflatedPiece& piece);
DeflatedPiece unpackedPiece(std::string_view packed);

// The gzip member's header, and its trailer once every piece has been added.
class GzipMember {
 public:
  static std::string_view header();
  void add(const DeflatedPiece& piece);
  // The closing bytes: an empty final deflate block when no piece was last,
  // then the CRC-32 and the length of the whole input.
  std::string trailer(bool lastPieceAdded) const;

 private:
  std::uint32_t crc32_ = 0;
  std::uint64_t inputBytes_ = 0;
};

// Hands data to write as one gzip member, in order: the header, each piece
// as soon as it and those before it are deflated (on up to threads threads),
// the trailer. Stops writing (and returns false) once write returns false.
bool gzipInPieces(std::string_view data, unsigned threads, int level,
                  const std::function<bool(std::string_view)>& write);

// The whole of data as one gzip member, its pieces deflated on up to threads threads.
std::string gzipParallel(std::string_view data, unsigned threads, int level = kCoverageGzipLevel);

}  // namespace ionhop::server
