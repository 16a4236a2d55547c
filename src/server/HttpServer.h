#pragma once

// The server's HTTP/1.1 transport: it listens, accepts up to a bound of
// connections (one thread each, started when the connection comes), reads
// each request within the bounds (header block size, body size before and
// after inflating, time to receive it), answers pipelined requests in turn,
// and writes answers whole or in chunks. Byte ranges are not served: every
// answer is the whole of it. Whatever the transport refuses itself is
// answered in the API's JSON, as the routes' refusals are.

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ApiError.h"

namespace ionhop::server {

class SocketStream;

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct TransportLimits {
  std::size_t maxBodyBytes = 65536;    // as received and as inflated
  std::size_t maxHeaderBytes = 32768;  // the request line and the header block
  std::chrono::milliseconds readTimeout{10000};   // to receive one request whole
  std::chrono::milliseconds writeIdleLimit{30000};  // a client that takes no byte for this long is dropped
  int maxConnections = 512;
};

// One request and its answer. An answer is given once: whole (answer) or in
// chunks (beginChunks, chunk..., endChunks). For HEAD only the header goes out.
class Exchange {
 public:
  const HttpRequest& request;
  const std::string path;   // the target's path, percent-decoded
  const std::string query;  // the target's query, as sent (without the '?')
  const bool isHead;

  Exchange(const HttpRequest& r, std::string decodedPath, std::string rawQuery,
           SocketStream& stream, const std::atomic<bool>& stopping);

  std::string header(std::string_view name) const;
  void answer(int status, const std::string& contentType, std::string body,
              const HttpHeaders& headers = {});
  void answerError(const ApiError& e, const HttpHeaders& headers = {});
  // False (here and below) once the client cannot be written to.
  bool beginChunks(int status, const std::string& contentType, const HttpHeaders& headers = {});
  bool chunk(std::string_view bytes);
  bool endChunks();

  // The client hung up or the server is stopping: the answer is not wanted.
  bool abandoned() const;
  bool answered() const { return status_ != 0; }
  int status() const { return status_; }
  // The connection can carry another request after this answer.
  bool keepsAlive() const { return keepAlive_ && !failed_ && !chunksOpen_; }
  // Gives up the answer begun (a chunked answer that cannot be finished):
  // the connection is closed, so that the client sees the body cut short.
  void abandon() { failed_ = true; }

 private:
  SocketStream& stream_;
  const std::atomic<bool>& stopping_;
  int status_ = 0;
  bool keepAlive_ = true;
  bool failed_ = false;
  bool chunked_ = false;  // false for an HTTP/1.0 client: the body ends with the connection
  bool chunksOpen_ = false;  // a chunked answer begun and not yet ended
};

using RequestHandler = std::function<void(Exchange&)>;

class HttpServer {
 public:
  HttpServer(TransportLimits limits, RequestHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on host:port (port 0: a free one); the port listened on, or -1
  // with why in failure. The port must be free: it is not shared with
  // another server (no SO_REUSEPORT).
  int listen(const std::string& host, int port, std::string& failure);
  // Accepts and serves connections until stop(); returns once every
  // connection has ended.
  void serve();
  // From any thread: no more connections are taken, reading ends on each
  // open one, and answers not yet computed are abandoned.
  void stop();

 private:
  void serveConnection(int fd);
  void readAndAnswer(SocketStream& stream);

  TransportLimits limits_;
  RequestHandler handler_;
  int listenFd_ = -1;
  int wakeFds_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable connectionEnded_;
  std::set<SocketStream*> open_;
  int connectionCount_ = 0;
};

// Every %XX of text decoded ("/a%20b" -> "/a b"); with plusIsSpace (a query
// string's parts) a '+' stands for a space too. A '%' not followed by two hex
// digits stays as it is.
std::string percentDecoded(std::string_view text, bool plusIsSpace);

}  // namespace ionhop::server
