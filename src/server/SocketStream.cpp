#include "SocketStream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/error.hpp>
#include <cerrno>

namespace ionhop::server {
namespace {

using boost::system::error_code;

error_code systemError(int e) { return error_code(e, boost::system::system_category()); }

// Milliseconds until the deadline for poll(), at least 0, at most a day.
int pollMillisecondsUntil(SocketStream::Clock::time_point deadline) {
  constexpr std::chrono::milliseconds kLongestWait{24 * 3600 * 1000};
  const auto now = SocketStream::Clock::now();
  if (deadline <= now) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  return static_cast<int>(std::min(left, kLongestWait).count());
}

}  // namespace

SocketStream::SocketStream(int fd, std::chrono::milliseconds writeIdleLimit)
    : fd_(fd), writeIdleLimit_(writeIdleLimit) {
  const int flags = ::fcntl(fd_, F_GETFL, 0);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

SocketStream::~SocketStream() { ::close(fd_); }

bool SocketStream::peerHungUp() const {
  pollfd p{fd_, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void SocketStream::shutdown() { ::shutdown(fd_, SHUT_RDWR); }

void SocketStream::finishSending(std::chrono::milliseconds within, std::size_t mostBytes) {
  ::shutdown(fd_, SHUT_WR);
  const Clock::time_point deadline = Clock::now() + within;
  char sink[16384];
  for (std::size_t dropped = 0; dropped < mostBytes;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, pollMillisecondsUntil(deadline)) <= 0) return;
    const ssize_t n = ::recv(fd_, sink, sizeof sink, 0);
    if (n <= 0 && !(n < 0 && (errno == EINTR || errno == EAGAIN))) return;
    if (n > 0) dropped += static_cast<std::size_t>(n);
  }
}

std::size_t SocketStream::readInto(char* data, std::size_t size, error_code& ec) {
  for (;;) {
    const ssize_t n = ::recv(fd_, data, size, 0);
    if (n > 0) {
      received_ += static_cast<std::size_t>(n);
      ec = {};
      return static_cast<std::size_t>(n);
    }
    if (n == 0) {
      ec = boost::asio::error::eof;
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      ec = systemError(errno);
      return 0;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, pollMillisecondsUntil(readDeadline_));
    if (ready == 0) {
      ec = boost::asio::error::timed_out;
      return 0;
    }
    if (ready < 0 && errno != EINTR) {
      ec = systemError(errno);
      return 0;
    }
  }
}

std::size_t SocketStream::writeFrom(const Piece* pieces, std::size_t count, error_code& ec) {
  iovec vectors[16];
  for (std::size_t i = 0; i < count; ++i) {
    vectors[i].iov_base = const_cast<void*>(pieces[i].data);
    vectors[i].iov_len = pieces[i].size;
  }
  msghdr message{};
  message.msg_iov = vectors;
  message.msg_iovlen = count;
  for (;;) {
    const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
    if (n >= 0) {
      ec = {};
      return static_cast<std::size_t>(n);
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      ec = systemError(errno);
      return 0;
    }
    // The client has not taken what was sent: wait for it to take some, a
    // while at most. Each byte it takes starts the wait anew.
    pollfd p{fd_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(writeIdleLimit_.count()));
    if (ready == 0) {
      ec = boost::asio::error::timed_out;
      return 0;
    }
    if (ready < 0 && errno != EINTR) {
      ec = systemError(errno);
      return 0;
    }
  }
}

}  // namespace ionhop::server
