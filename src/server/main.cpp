// ionhop-server: predictions, reports, map files and coverage maps over HTTP,
// and the page that shows them.

#include <httplib.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "ServerOptions.h"
#include "ServerRoutes.h"
#include "WebFolder.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"

namespace {

// Exit statuses, as the command line's: a file that cannot be loaded gives 1,
// a wrong command line 2; an address that cannot be listened on gives 1.
constexpr int kExitFileFailure = 1;
constexpr int kExitUsage = 2;

// Buffers of this size and more (a sweep's arrays, their compressed pieces,
// a map file) are mapped for themselves and handed back to the system when
// freed. A fixed threshold keeps the C library from raising it after the
// first large buffer, which would leave each connection thread's heap holding
// the largest answer it ever made.
constexpr int kOwnMappingBytes = 1 << 20;

}  // namespace

// Whatever escapes the run ends it with a message and exit status 1, not an abort.
int main(int argc, char** argv) try {
  using namespace ionhop;
  using namespace ionhop::server;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  const OptionsReading reading = readServerOptions(argc, argv);
  if (!reading.options) return reading.exitStatus;
  ServerOptions options = *reading.options;

  const std::string coefficientFile =
      options.coefficientFile.empty() ? shippedCoefficientPath() : options.coefficientFile;
  if (coefficientFile.empty()) {
    std::fputs("ionhop-server: no coefficient file was shipped with this build; name one "
               "with --coefficients FILE\n",
               stderr);
    return kExitFileFailure;
  }
  Coefficients coefficients;
  try {
    coefficients = loadCoefficients(coefficientFile);
  } catch (const CoefficientError& e) {
    std::fputs(e.consoleText().c_str(), stderr);
    return kExitFileFailure;
  }

  if (options.webDir.empty()) {
    options.webDir = defaultWebFolder();
  } else if (!std::filesystem::is_directory(options.webDir)) {
    std::fprintf(stderr, "--web %s: the page's files must be a folder\n", options.webDir.c_str());
    return kExitUsage;
  }
  const unsigned threads = options.threads != 0 ? options.threads : availableCpuCount();
  ServerContext context(options, std::move(coefficients), threads);

  // SIGINT and SIGTERM stop the server in an orderly way: they are taken by
  // one thread (blocked in all the others, which inherit the mask).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  const unsigned connectionThreads = static_cast<unsigned>(options.maxConnections);
  server.new_task_queue = [connectionThreads] {
    return new httplib::ThreadPool(connectionThreads);
  };
  installRoutes(server, context);
  // The HTTP library listens with a backlog of 5 connections, so that a burst
  // of new connections waits a second for its SYN to be sent again; the
  // listening socket is kept here to listen again with a wider backlog.
  int listeningSocket = -1;
  server.set_socket_options([&listeningSocket](socket_t sock) {
    httplib::default_socket_options(sock);
    listeningSocket = sock;
  });

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port < 0) {
    std::fprintf(stderr, "--listen %s:%d: the server cannot listen on this address\n",
                 options.host.c_str(), options.port);
    return kExitFileFailure;
  }
  if (listeningSocket >= 0) ::listen(listeningSocket, SOMAXCONN);
  const bool ipv6 = options.host.find(':') != std::string::npos;
  std::printf("ionhop-server listening on http://%s%s%s:%d/\n", ipv6 ? "[" : "",
              options.host.c_str(), ipv6 ? "]" : "", port);
  std::fflush(stdout);
  std::fprintf(stderr, "coefficients %s, %u sweep threads, page %s\n",
               context.coefficients.file.c_str(), threads,
               options.webDir.empty() ? "(none)" : options.webDir.c_str());

  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  const bool listened = server.listen_after_bind();
  if (stopper.joinable()) {
    // listen ended by itself (not by a signal): wake the stopper thread.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
  return listened ? 0 : kExitFileFailure;
} catch (const std::exception& e) {
  std::fprintf(stderr, "ionhop-server: stopped: %s\n", e.what());
  return 1;
} catch (...) {
  std::fputs("ionhop-server: stopped on an unknown error\n", stderr);
  return 1;
}
