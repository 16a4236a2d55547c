#pragma once

// The server's command line: where it listens, which coefficient file it
// predicts with, how many threads it computes on and the bounds it puts on
// every request.

#include <cstddef>
#include <optional>
#include <string>

namespace ionhop::server {

// Grids of more rows or columns than these are refused (180 x 360 is the
// 1-degree world map).
inline constexpr int kDefaultMaxGridRows = 180;
inline constexpr int kDefaultMaxGridCols = 360;

// A circuit file is a few dozen short lines: a request body is a circuit file.
inline constexpr std::size_t kDefaultMaxBodyBytes = 65536;

struct ServerOptions {
  std::string host = "127.0.0.1";  // loopback unless --listen says otherwise
  int port = 8080;                 // 0: any free port, printed at start
  std::string coefficientFile;     // empty: the shipped file
  unsigned threads = 0;            // threads of one sweep; 0: the CPUs available
  int maxGridRows = kDefaultMaxGridRows;
  int maxGridCols = kDefaultMaxGridCols;
  std::string webDir;              // empty: the installed or the source tree's web/
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
  int maxSweeps = 2;               // sweeps computed at once
  int maxQueuedSweeps = 8;         // sweeps waiting for one of those; more are answered 503
  double requestTimeoutSeconds = 30.0;  // a sweep running longer is cancelled (504)
  // Connections served at once: an open (keep-alive) connection holds one
  // thread, which mostly waits on its socket; more connections wait their turn.
  int maxConnections = 512;
  // Seconds in which a request's line, headers and body must arrive whole;
  // a keep-alive connection idle for as long is closed.
  double readTimeoutSeconds = 10.0;
  // Seconds a client may take no byte of its answer before it is dropped; a
  // slow reader that keeps reading is served to the end.
  double writeTimeoutSeconds = 30.0;
};

// The outcome of reading the command line: the options, or the exit status
// and the text already printed (help, or a refusal naming the option).
struct OptionsReading {
  std::optional<ServerOptions> options;
  int exitStatus = 0;
};

OptionsReading readServerOptions(int argc, char** argv);

// "ADDR:PORT" (ADDR an IPv4 address or name, or [IPv6]); false when malformed.
bool parseListenAddress(const std::string& text, std::string& host, int& port);

// "ROWSxCOLS", each a whole number of 1 or more; false when malformed.
bool parseGridSize(const std::string& text, int& rows, int& cols);

}  // namespace ionhop::server
