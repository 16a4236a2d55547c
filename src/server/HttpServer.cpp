#include "HttpServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/chunk_encode.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/write.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "ContentCoding.h"
#include "SocketStream.h"

namespace ionhop::server {
namespace {

namespace http = boost::beast::http;
namespace net = boost::asio;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

constexpr const char* kJsonType = "application/json";
constexpr unsigned kHttp11 = 11;
// After accept fails for want of descriptors or memory, the pause before the
// next try (the connections already open end meanwhile).
constexpr std::chrono::milliseconds kAcceptRetryPause{50};
// After a request refused unread (headers or body over the bounds), what the
// client still sends is read and dropped for this long, this much at most,
// so that it gets its refusal before the connection closes.
constexpr std::chrono::milliseconds kLingerAfterRefusal{1000};
constexpr std::size_t kMostBytesDroppedAfterRefusal = std::size_t{4} << 20;

void logLine(const std::string& method, const std::string& path, int status, Clock::time_point start) {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::fprintf(stderr, "%s %s %d %.3f ms\n", method.c_str(), path.c_str(), status, ms);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void setHeaders(http::fields& fields, const std::string& contentType, const HttpHeaders& headers) {
  if (!contentType.empty()) fields.set(http::field::content_type, contentType);
  for (const auto& [name, value] : headers) fields.set(name, value);
}

// What the transport answers itself when a request cannot be read whole.
ApiError refusalOfReadFailure(const error_code& ec, const TransportLimits& limits) {
  if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
    return ApiError{431,
                    "the request line and headers are longer than the server's " +
                        std::to_string(limits.maxHeaderBytes) + " bytes",
                    "headers", "more than " + std::to_string(limits.maxHeaderBytes) + " bytes",
                    "at most " + std::to_string(limits.maxHeaderBytes) +
                        " bytes of request line and headers"};
  }
  if (ec == http::error::body_limit) {
    return ApiError{413,
                    "the request body is larger than the server's " +
                        std::to_string(limits.maxBodyBytes) + " bytes",
                    "body", "more than " + std::to_string(limits.maxBodyBytes) + " bytes",
                    "at most " + std::to_string(limits.maxBodyBytes) + " bytes (--max-body)"};
  }
  if (ec == net::error::timed_out) {
    const double seconds = static_cast<double>(limits.readTimeout.count()) / 1000.0;
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return ApiError{408,
                    std::string("the request did not arrive whole within the server's ") + text +
                        " s",
                    "request", "", std::string("a whole request within ") + text + " s"};
  }
  return ApiError{400, "the request is not valid HTTP/1.1: " + ec.message(), "request", "",
                  "an HTTP/1.1 request"};
}

bool isQuietEnd(const error_code& ec) {
  return ec == http::error::end_of_stream || ec == http::error::partial_message ||
         ec == net::error::eof || ec == net::error::connection_reset ||
         ec == net::error::broken_pipe || ec == net::error::connection_aborted;
}

}  // namespace

std::string percentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
        hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else if (plusIsSpace && text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// --- Exchange ---------------------------------------------------------------

Exchange::Exchange(const HttpRequest& r, std::string decoded, std::string rawQuery,
                   SocketStream& stream, const std::atomic<bool>& stopping)
    : request(r), path(std::move(decoded)), query(std::move(rawQuery)),
      isHead(r.method() == http::verb::head), stream_(stream), stopping_(stopping) {
  keepAlive_ = r.keep_alive();
  chunked_ = r.version() >= kHttp11;
}

std::string Exchange::header(std::string_view name) const {
  const auto it = request.find(boost::beast::string_view(name.data(), name.size()));
  return it == request.end() ? std::string() : std::string(it->value());
}

void Exchange::answer(int status, const std::string& contentType, std::string body,
                      const HttpHeaders& headers) {
  status_ = status;
  http::response<http::string_body> res{static_cast<http::status>(status), request.version()};
  setHeaders(res, contentType, headers);
  res.keep_alive(keepAlive_);
  const std::size_t length = body.size();
  if (!isHead) res.body() = std::move(body);
  res.content_length(length);
  error_code ec;
  if (isHead) {
    http::response_serializer<http::string_body> sr{res};
    http::write_header(stream_, sr, ec);
  } else {
    http::write(stream_, res, ec);
  }
  if (ec) failed_ = true;
}

void Exchange::answerError(const ApiError& e, const HttpHeaders& headers) {
  answer(e.status, kJsonType, apiErrorJson(e), headers);
}

bool Exchange::beginChunks(int status, const std::string& contentType, const HttpHeaders& headers) {
  status_ = status;
  http::response<http::empty_body> res{static_cast<http::status>(status), request.version()};
  setHeaders(res, contentType, headers);
  if (chunked_) {
    res.chunked(true);
    res.keep_alive(keepAlive_);
  } else {
    keepAlive_ = false;  // an HTTP/1.0 client reads the body to the connection's end
    res.keep_alive(false);
  }
  http::response_serializer<http::empty_body> sr{res};
  error_code ec;
  http::write_header(stream_, sr, ec);
  if (ec) failed_ = true;
  chunksOpen_ = true;
  return !failed_;
}

bool Exchange::chunk(std::string_view bytes) {
  if (failed_) return false;
  if (isHead || bytes.empty()) return true;
  error_code ec;
  const net::const_buffer data(bytes.data(), bytes.size());
  if (chunked_) {
    net::write(stream_, http::make_chunk(data), ec);
  } else {
    net::write(stream_, data, ec);
  }
  if (ec) failed_ = true;
  return !failed_;
}

bool Exchange::endChunks() {
  if (failed_) return false;
  chunksOpen_ = false;
  if (isHead || !chunked_) return true;
  error_code ec;
  net::write(stream_, http::make_chunk_last(), ec);
  if (ec) failed_ = true;
  return !failed_;
}

bool Exchange::abandoned() const {
  return failed_ || stopping_.load(std::memory_order_relaxed) || stream_.peerHungUp();
}

// --- HttpServer ---------------------------------------------------------------

HttpServer::HttpServer(TransportLimits limits, RequestHandler handler)
    : limits_(limits), handler_(std::move(handler)) {
  if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe2");
  }
}

HttpServer::~HttpServer() {
  if (listenFd_ >= 0) ::close(listenFd_);
  ::close(wakeFds_[0]);
  ::close(wakeFds_[1]);
}

int HttpServer::listen(const std::string& host, int port, std::string& failure) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    failure = ::gai_strerror(rc);
    return -1;
  }
  int lastError = 0;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    // SO_REUSEADDR lets a restarted server listen while old connections
    // linger in TIME_WAIT; it does not let two servers share a port.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listenFd_ = fd;
      break;
    }
    lastError = errno;
    ::close(fd);
  }
  ::freeaddrinfo(found);
  if (listenFd_ < 0) {
    failure = lastError == EADDRINUSE ? "the port is in use by another program"
                                      : std::strerror(lastError);
    return -1;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
  if (bound.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

void HttpServer::stop() {
  stopping_ = true;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFds_[1], &byte, 1);
  std::lock_guard lock(mutex_);
  // Ends waiting reads; an answer being written still goes out.
  for (SocketStream* s : open_) ::shutdown(s->fd(), SHUT_RD);
  connectionEnded_.notify_all();
}

void HttpServer::serve() {
  while (!stopping_) {
    {
      std::unique_lock lock(mutex_);
      connectionEnded_.wait(lock, [&] {
        return stopping_ || connectionCount_ < limits_.maxConnections;
      });
    }
    if (stopping_) break;
    pollfd waits[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents != 0) break;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        std::this_thread::sleep_for(kAcceptRetryPause);
      }
      continue;
    }
    const int yes = 1;
    // An answer is one write or a few: sent at once, not held back for the
    // acknowledgement of the last one.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    {
      std::lock_guard lock(mutex_);
      ++connectionCount_;
    }
    try {
      std::thread([this, fd] { serveConnection(fd); }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: this connection is closed, the others go on.
      ::close(fd);
      std::lock_guard lock(mutex_);
      --connectionCount_;
    }
  }
  std::unique_lock lock(mutex_);
  connectionEnded_.wait(lock, [&] { return connectionCount_ == 0; });
}

void HttpServer::serveConnection(int fd) {
  {
    SocketStream stream(fd, limits_.writeIdleLimit);
    {
      std::lock_guard lock(mutex_);
      open_.insert(&stream);
      if (stopping_) ::shutdown(fd, SHUT_RD);
    }
    try {
      readAndAnswer(stream);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "connection ended by a failure: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "connection ended by an unknown failure\n");
    }
    std::lock_guard lock(mutex_);
    open_.erase(&stream);
  }
  std::lock_guard lock(mutex_);
  --connectionCount_;
  connectionEnded_.notify_all();
}

void HttpServer::readAndAnswer(SocketStream& stream) {
  boost::beast::flat_buffer buffer;
  for (;;) {
    if (stopping_) return;
    // The whole request, header block and body, must arrive within the
    // read timeout (an idle keep-alive connection is closed after it).
    stream.setReadDeadline(Clock::now() + limits_.readTimeout);
    stream.resetReceivedCount();
    const bool pipelined = buffer.size() != 0;
    http::request_parser<http::string_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
    parser.body_limit(limits_.maxBodyBytes);
    error_code ec;
    http::read_header(stream, buffer, parser, ec);
    Clock::time_point start = Clock::now();
    const auto refuseRead = [&](const error_code& failure, const std::string& method,
                                const std::string& path) {
      if (isQuietEnd(failure)) return;
      if (failure == net::error::timed_out && !pipelined && stream.receivedCount() == 0) return;
      const ApiError e = refusalOfReadFailure(failure, limits_);
      HttpRequest blank{http::verb::get, "/", kHttp11};
      blank.keep_alive(false);
      Exchange ex(blank, path, "", stream, stopping_);
      ex.answerError(e, {{"Connection", "close"}});
      stream.finishSending(kLingerAfterRefusal, kMostBytesDroppedAfterRefusal);
      logLine(method, path, e.status, start);
    };
    if (ec) {
      refuseRead(ec, "-", "-");
      return;
    }
    const std::string method(parser.get().method_string());
    const boost::beast::string_view target = parser.get().target();
    const auto question = target.find('?');
    const std::string rawPath(target.substr(0, question));
    const std::string path = percentDecoded(rawPath, false);
    if (parser.get()[http::field::expect] == "100-continue" && !parser.is_done()) {
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      net::write(stream, net::buffer(kContinue, sizeof kContinue - 1), ec);
      if (ec) return;
    }
    if (!parser.is_done()) http::read(stream, buffer, parser, ec);
    if (ec) {
      refuseRead(ec, method, path);
      return;
    }
    start = Clock::now();
    HttpRequest request = parser.release();
    const std::string query =
        question == boost::beast::string_view::npos ? std::string()
                                                     : std::string(target.substr(question + 1));
    Exchange ex(request, path, query, stream, stopping_);
    const http::verb verb = request.method();
    if (verb != http::verb::get && verb != http::verb::head && verb != http::verb::post) {
      ex.answerError(ApiError{405, "method '" + method + "': the server answers GET, HEAD and POST",
                              "method", method, "GET, HEAD or POST"},
                     {{"Allow", "GET, HEAD, POST"}});
    } else {
      auto decoded = decodedBody(ex.header("Content-Encoding"), std::move(request.body()),
                                 limits_.maxBodyBytes);
      if (auto* refusal = std::get_if<ApiError>(&decoded)) {
        ex.answerError(*refusal);
      } else {
        request.body() = std::move(std::get<std::string>(decoded));
        handler_(ex);
        if (!ex.answered()) {
          ex.answerError(ApiError{500, "the server gave no answer", "", "", ""});
        }
      }
    }
    logLine(method, path, ex.status(), start);
    if (!ex.keepsAlive()) return;
  }
}

}  // namespace ionhop::server
