#include "ServerOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

#include "ionhop/Version.h"

namespace ionhop::server {
namespace {

constexpr int kMaxPort = 65535;
// Grids beyond this many rows or columns are not a map anyone can look at;
// the bound also keeps rows x cols x frequencies well inside memory.
constexpr int kMaxGridSide = 3600;

bool parseWholeNumber(const std::string& text, int low, int high, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value >= low && value <= high;
}

}  // namespace

bool parseListenAddress(const std::string& text, std::string& host, int& port) {
  std::string hostPart;
  std::string portPart;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return false;
    }
    hostPart = text.substr(1, close - 1);
    portPart = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    hostPart = text.substr(0, colon);
    portPart = text.substr(colon + 1);
    if (hostPart.find(':') != std::string::npos) return false;  // IPv6 needs brackets
  }
  if (hostPart.empty() || !parseWholeNumber(portPart, 0, kMaxPort, port)) return false;
  host = hostPart;
  return true;
}

bool parseGridSize(const std::string& text, int& rows, int& cols) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return parseWholeNumber(text.substr(0, x), 1, kMaxGridSide, rows) &&
         parseWholeNumber(text.substr(x + 1), 1, kMaxGridSide, cols);
}

OptionsReading readServerOptions(int argc, char** argv) {
  ServerOptions o;
  CLI::App app{"ionhop-server: HF sky-wave predictions and coverage maps over HTTP"};
  app.set_version_flag("--version", std::string("ionhop-server ") + versionString());

  std::string listen = o.host + ":" + std::to_string(o.port);
  std::string maxGrid =
      std::to_string(o.maxGridRows) + "x" + std::to_string(o.maxGridCols);
  app.add_option("--listen", listen,
                 "ADDR:PORT to listen on ([ADDR]:PORT for IPv6; port 0 picks a free one "
                 "and prints it)")
      ->capture_default_str();
  app.add_option("--coefficients", o.coefficientFile,
                 "coefficient file (default: the shipped one)");
  app.add_option("--threads", o.threads, "threads of one coverage sweep (default: the CPUs)")
      ->check(CLI::Range(1u, 1024u));
  app.add_option("--max-grid", maxGrid, "largest grid a request may sweep, ROWSxCOLS")
      ->capture_default_str();
  app.add_option("--web", o.webDir,
                 "folder of the page's files (default: the installed share/ionhop/web, or "
                 "the source tree's web/)");
  app.add_option("--max-body", o.maxBodyBytes, "largest request body, bytes")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20))
      ->capture_default_str();
  app.add_option("--max-sweeps", o.maxSweeps, "sweeps computed at once")
      ->check(CLI::Range(1, 64))
      ->capture_default_str();
  app.add_option("--max-queued", o.maxQueuedSweeps,
                 "sweeps that may wait for one of those (more are answered 503)")
      ->check(CLI::Range(0, 1024))
      ->capture_default_str();
  app.add_option("--timeout", o.requestTimeoutSeconds,
                 "seconds a sweep may run or wait before it is cancelled")
      ->check(CLI::Range(0.001, 3600.0))
      ->capture_default_str();

  app.add_option("--connections", o.maxConnections,
                 "connections served at once (each open one holds a thread; more wait)")
      ->check(CLI::Range(1, 65536))
      ->capture_default_str();
  app.add_option("--read-timeout", o.readTimeoutSeconds,
                 "seconds in which a request must arrive whole (an idle connection is "
                 "closed after as long)")
      ->check(CLI::Range(0.001, 3600.0))
      ->capture_default_str();
  app.add_option("--write-timeout", o.writeTimeoutSeconds,
                 "seconds a client may take no byte of its answer before it is dropped")
      ->check(CLI::Range(0.001, 3600.0))
      ->capture_default_str();

  OptionsReading reading;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    reading.exitStatus = app.exit(e);
    return reading;
  }
  if (!parseListenAddress(listen, o.host, o.port)) {
    std::fprintf(stderr,
                 "--listen %s: the address must be ADDR:PORT or [IPv6]:PORT, PORT a whole "
                 "number from 0 to %d\n",
                 listen.c_str(), kMaxPort);
    reading.exitStatus = 2;
    return reading;
  }
  if (!parseGridSize(maxGrid, o.maxGridRows, o.maxGridCols)) {
    std::fprintf(stderr,
                 "--max-grid %s: the grid must be ROWSxCOLS, each a whole number from 1 "
                 "to %d\n",
                 maxGrid.c_str(), kMaxGridSide);
    reading.exitStatus = 2;
    return reading;
  }
  reading.options = o;
  return reading;
}

}  // namespace ionhop::server
