#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ionhop::server {
namespace {

// Pieces smaller than this are not worth a thread of their own.
constexpr std::size_t kMinPieceBytes = std::size_t{1} << 20;
// A piece's size must fit zlib's 32-bit counts.
constexpr std::size_t kMaxPieceBytes = std::size_t{1} << 30;
// zlib's window, as raw deflate (no zlib header of its own).
constexpr int kRawDeflateWindowBits = -15;
constexpr int kDeflateMemLevel = 8;

// The ten-byte gzip header: magic, deflate, no flags, no time, no extra flags, OS unknown.
constexpr char kGzipHeader[10] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, '\xff'};
// An empty final deflate block (fixed Huffman codes), closing a member whose
// pieces all ended on a sync flush.
constexpr char kEmptyFinalBlock[2] = {3, 0};

void appendLittleEndian32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xffu);
}

}  // namespace

DeflatedPiece deflatePiece(std::string_view piece, bool last, int level) {
  if (piece.size() > kMaxPieceBytes) throw std::length_error("gzip piece over 1 GiB");
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  DeflatedPiece out;
  out.bytes.resize(deflateBound(&z, static_cast<uLong>(piece.size())) + 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
  z.avail_in = static_cast<uInt>(piece.size());
  z.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
  z.avail_out = static_cast<uInt>(out.bytes.size());
  const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool ok = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
  out.bytes.resize(out.bytes.size() - z.avail_out);
  deflateEnd(&z);
  if (!ok) throw std::runtime_error("deflate failed");
  out.crc32 = static_cast<std::uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
  out.inputBytes = piece.size();
  return out;
}

std::string packedPiece(const DeflatedPiece& piece) {
  std::string out;
  out.reserve(12 + piece.bytes.size());
  appendLittleEndian32(out, piece.crc32);
  appendLittleEndian32(out, static_cast<std::uint32_t>(piece.inputBytes & 0xffffffffu));
  appendLittleEndian32(out, static_cast<std::uint32_t>(piece.inputBytes >> 32));
  out += piece.bytes;
  return out;
}

DeflatedPiece unpackedPiece(std::string_view packed) {
  constexpr std::size_t kPackedHead = 12;
  if (packed.size() < kPackedHead) throw std::invalid_argument("not a packed gzip piece");
  const auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(packed[at + i]);
    return v;
  };
  DeflatedPiece piece;
  piece.crc32 = word(0);
  piece.inputBytes = static_cast<std::size_t>((std::uint64_t{word(8)} << 32) | word(4));
  piece.bytes.assign(packed.substr(kPackedHead));
  return piece;
}

std::string_view GzipMember::header() { return {kGzipHeader, sizeof kGzipHeader}; }

void GzipMember::add(const DeflatedPiece& piece) {
  crc32_ = static_cast<std::uint32_t>(
      crc32_combine(crc32_, piece.crc32, static_cast<z_off_t>(piece.inputBytes)));
  inputBytes_ += piece.inputBytes;
}

std::string GzipMember::trailer(bool lastPieceAdded) const {
  std::string out;
  if (!lastPieceAdded) out.append(kEmptyFinalBlock, sizeof kEmptyFinalBlock);
  appendLittleEndian32(out, crc32_);
  appendLittleEndian32(out, static_cast<std::uint32_t>(inputBytes_ & 0xffffffffu));
  return out;
}

bool gzipInPieces(std::string_view data, unsigned threads, int level,
                  const std::function<bool(std::string_view)>& write) {
  const unsigned wanted = std::max(1u, threads);
  std::size_t pieceBytes = std::max(kMinPieceBytes, (data.size() + wanted - 1) / wanted);
  pieceBytes = std::min(pieceBytes, kMaxPieceBytes);
  const std::size_t pieceCount = std::max<std::size_t>(1, (data.size() + pieceBytes - 1) / pieceBytes);

  // Each piece's slot: filled by the thread that deflates it, emptied once written.
  std::vector<DeflatedPiece> deflated(pieceCount);
  std::vector<std::exception_ptr> failures(pieceCount);
  std::vector<bool> ready(pieceCount, false);
  std::mutex mutex;
  std::condition_variable pieceReady;
  std::atomic<std::size_t> nextPiece{0};
  std::atomic<bool> abandoned{false};
  auto work = [&] {
    for (std::size_t i; !abandoned && (i = nextPiece++) < pieceCount;) {
      DeflatedPiece piece;
      std::exception_ptr failure;
      try {
        const std::size_t begin = std::min(i * pieceBytes, data.size());
        piece = deflatePiece(data.substr(begin, pieceBytes), i + 1 == pieceCount, level);
      } catch (...) {
        failure = std::current_exception();
      }
      std::lock_guard lock(mutex);
      deflated[i] = std::move(piece);
      failures[i] = failure;
      ready[i] = true;
      pieceReady.notify_all();
    }
  };
  std::vector<std::thread> pool;
  const std::size_t helpers = std::min<std::size_t>(wanted, pieceCount);
  if (helpers == 1) {
    work();  // one piece, or one thread: deflated here
  } else {
    try {
      for (std::size_t t = 0; t < helpers; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
      if (pool.empty()) work();  // no thread to be had: this one deflates them all
    }
  }

  bool goOn = write(GzipMember::header());
  GzipMember member;
  std::exception_ptr failure;
  for (std::size_t i = 0; i < pieceCount && goOn && !failure; ++i) {
    DeflatedPiece piece;
    {
      std::unique_lock lock(mutex);
      pieceReady.wait(lock, [&] { return ready[i]; });
      piece = std::move(deflated[i]);
      failure = failures[i];
    }
    if (failure) break;
    member.add(piece);
    goOn = write(piece.bytes);
  }
  abandoned = true;
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  return goOn && write(member.trailer(true));
}

std::string gzipParallel(std::string_view data, unsigned threads, int level) {
  std::string out;
  gzipInPieces(data, threads, level, [&out](std::string_view bytes) {
    out += bytes;
    return true;
  });
  return out;
}

}  // namespace ionhop::server
