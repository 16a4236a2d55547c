// Gzip in pieces: whatever the number of pieces and threads, the pieces
// joined in order are one gzip member that inflates to the input, and the
// writer sees them in order.

#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gzip.h"

namespace ionhop::server {
namespace {

std::string inflated(const std::string& gz) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  std::string out(64 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  EXPECT_EQ(rc, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the member";
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

// Data that compresses somewhat, as the server's bodies do.
std::string sample(std::size_t bytes) {
  std::string s(bytes, '\0');
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < bytes; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = static_cast<char>('a' + (x >> 28) % 4 + (i % 64 == 0 ? 10 : 0));
  }
  return s;
}

TEST(GzipInPieces, OneMemberForAnyPieceAndThreadCount) {
  // (input bytes, threads): one piece; one per thread; more pieces than threads.
  const std::vector<std::pair<std::size_t, unsigned>> cases = {
      {0, 1}, {100, 4}, {(1u << 20) - 1, 4}, {(5u << 20) + 17, 1}, {(5u << 20) + 17, 3},
      {(9u << 20), 16}};
  for (const auto& [bytes, threads] : cases) {
    const std::string data = sample(bytes);
    std::string joined;
    int writes = 0;
    const bool done = gzipInPieces(data, threads, kCoverageGzipLevel, [&](std::string_view b) {
      joined += b;
      ++writes;
      return true;
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(inflated(joined), data) << bytes << " bytes on " << threads << " threads";
    EXPECT_EQ(joined, gzipParallel(data, threads)) << bytes;
    EXPECT_GE(writes, 3);  // header, pieces, trailer
  }
}

TEST(GzipInPieces, StopsWritingOnceTheWriterFails) {
  const std::string data = sample(6u << 20);
  int writes = 0;
  const bool done = gzipInPieces(data, 4, kCoverageGzipLevel, [&](std::string_view) {
    return ++writes < 2;
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(writes, 2);
}

// Blocks deflated one by one (as the sweep threads do) and joined between
// the header and the trailer: one member; a packed piece travels intact.
TEST(GzipMember, PiecesDeflatedApartJoinIntoOneMember) {
  const std::vector<std::string> blocks = {"header", sample(70000), "", sample(3), sample(200000)};
  std::string joined(GzipMember::header());
  GzipMember member;
  std::string whole;
  for (const std::string& b : blocks) {
    const DeflatedPiece piece = unpackedPiece(packedPiece(deflatePiece(b, false, 1)));
    member.add(piece);
    joined += piece.bytes;
    whole += b;
  }
  joined += member.trailer(false);
  EXPECT_EQ(inflated(joined), whole);
}

}  // namespace
}  // namespace ionhop::server
