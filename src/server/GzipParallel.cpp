#include "GzipParallel.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ionhop::server {
namespace {

// Pieces smaller than this are not worth a thread of their own.
constexpr std::size_t kMinPieceBytes = std::size_t{1} << 20;
// zlib's window, as raw deflate (no zlib header of its own).
constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemLevel = 8;

// The ten-byte gzip header: magic, deflate, no flags, no time, no extra flags, OS unknown.
constexpr unsigned char kGzipHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 0xff};

std::string deflatePiece(std::string_view piece, bool last, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out;
  out.resize(deflateBound(&z, static_cast<uLong>(piece.size())) + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
  z.avail_in = static_cast<uInt>(piece.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool ok = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (!ok) throw std::runtime_error("deflate failed");
  return out;
}

void appendLittleEndian32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xffu);
}

}  // namespace

std::string gzipParallel(std::string_view data, unsigned threads, int level) {
  // A piece's size must fit zlib's 32-bit counts.
  constexpr std::size_t kMaxPieceBytes = std::size_t{1} << 30;
  const unsigned wanted = std::max(1u, threads);
  std::size_t pieceBytes = std::max(kMinPieceBytes, (data.size() + wanted - 1) / wanted);
  pieceBytes = std::min(pieceBytes, kMaxPieceBytes);
  const std::size_t pieceCount = std::max<std::size_t>(1, (data.size() + pieceBytes - 1) / pieceBytes);

  std::vector<std::string> deflated(pieceCount);
  std::vector<uLong> crcs(pieceCount);
  auto work = [&](std::size_t i) {
    const std::size_t begin = i * pieceBytes;
    const std::string_view piece = data.substr(std::min(begin, data.size()), pieceBytes);
    deflated[i] = deflatePiece(piece, i + 1 == pieceCount, level);
    crcs[i] = crc32(0L, reinterpret_cast<const Bytef*>(piece.data()),
                    static_cast<uInt>(piece.size()));
  };
  if (pieceCount == 1) {
    work(0);
  } else {
    std::vector<std::thread> pool;
    std::vector<std::exception_ptr> failures(pieceCount);
    for (std::size_t i = 0; i < pieceCount; ++i) {
      pool.emplace_back([&, i] {
        try {
          work(i);
        } catch (...) {
          failures[i] = std::current_exception();
        }
      });
    }
    for (auto& t : pool) t.join();
    for (const auto& f : failures) {
      if (f) std::rethrow_exception(f);
    }
  }

  std::size_t total = sizeof kGzipHeader + 8;
  for (const auto& d : deflated) total += d.size();
  std::string out;
  out.reserve(total);
  out.append(reinterpret_cast<const char*>(kGzipHeader), sizeof kGzipHeader);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (std::size_t i = 0; i < pieceCount; ++i) {
    out += deflated[i];
    std::string().swap(deflated[i]);  // each piece handed back once it is joined
    const std::size_t begin = i * pieceBytes;
    const std::size_t len = std::min(pieceBytes, data.size() - std::min(begin, data.size()));
    crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(len));
  }
  appendLittleEndian32(out, static_cast<std::uint32_t>(crc));
  appendLittleEndian32(out, static_cast<std::uint32_t>(data.size() & 0xffffffffu));
  return out;
}

}  // namespace ionhop::server
