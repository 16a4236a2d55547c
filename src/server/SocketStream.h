#pragma once

// One accepted connection's socket as a stream for the HTTP parser and
// serializer, with the server's time bounds: a read gives up at a deadline
// that the caller sets for a whole request (its header block and body), and
// a write gives up only when the client has taken no byte for a while, so
// that a slow reader is served as long as it reads.

#include <boost/asio/buffer.hpp>
#include <boost/system/error_code.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <cstddef>

namespace ionhop::server {

class SocketStream {
 public:
  using Clock = std::chrono::steady_clock;
  // Takes the socket (made non-blocking here) and closes it when destroyed.
  SocketStream(int fd, std::chrono::milliseconds writeIdleLimit);
  ~SocketStream();
  SocketStream(const SocketStream&) = delete;
  SocketStream& operator=(const SocketStream&) = delete;

  // Reads fail with boost::asio::error::timed_out once this time passes.
  void setReadDeadline(Clock::time_point deadline) { readDeadline_ = deadline; }
  // Bytes received since the last resetReceivedCount().
  std::size_t receivedCount() const { return received_; }
  void resetReceivedCount() { received_ = 0; }

  // True when the client has closed or reset its end (no more reads will
  // come): its answer need not be computed. Does not wait.
  bool peerHungUp() const;
  // Ends reading and writing at once (from any thread): a blocked read or
  // write returns with an error.
  void shutdown();
  // Ends the sending side (the answer given is complete) and reads and drops
  // what the client still sends, for a while and a number of bytes at most,
  // so that closing the socket does not reset the connection before the
  // client has read its answer.
  void finishSending(std::chrono::milliseconds within, std::size_t mostBytes);
  int fd() const { return fd_; }

  // The parser's and serializer's stream operations (SyncReadStream, SyncWriteStream).
  template <class MutableBuffers>
  std::size_t read_some(const MutableBuffers& buffers, boost::system::error_code& ec) {
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         it != boost::asio::buffer_sequence_end(buffers); ++it) {
      const boost::asio::mutable_buffer b = *it;
      if (b.size() != 0) return readInto(static_cast<char*>(b.data()), b.size(), ec);
    }
    ec = {};
    return 0;
  }
  template <class MutableBuffers>
  std::size_t read_some(const MutableBuffers& buffers) {
    boost::system::error_code ec;
    const std::size_t n = read_some(buffers, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }
  template <class ConstBuffers>
  std::size_t write_some(const ConstBuffers& buffers, boost::system::error_code& ec) {
    constexpr std::size_t kMaxPieces = 16;
    Piece pieces[kMaxPieces];
    std::size_t count = 0;
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         it != boost::asio::buffer_sequence_end(buffers) && count < kMaxPieces; ++it) {
      const boost::asio::const_buffer b = *it;
      if (b.size() != 0) pieces[count++] = Piece{b.data(), b.size()};
    }
    if (count == 0) {
      ec = {};
      return 0;
    }
    return writeFrom(pieces, count, ec);
  }
  template <class ConstBuffers>
  std::size_t write_some(const ConstBuffers& buffers) {
    boost::system::error_code ec;
    const std::size_t n = write_some(buffers, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }

 private:
  struct Piece {
    const void* data = nullptr;
    std::size_t size = 0;
  };
  std::size_t readInto(char* data, std::size_t size, boost::system::error_code& ec);
  std::size_t writeFrom(const Piece* pieces, std::size_t count, boost::system::error_code& ec);

  int fd_;
  std::chrono::milliseconds writeIdleLimit_;
  Clock::time_point readDeadline_ = Clock::time_point::max();
  std::size_t received_ = 0;
};

}  // namespace ionhop::server
