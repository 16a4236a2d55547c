// ionhop-server: predictions, reports, map files and coverage maps over HTTP,
// and the page that shows them.

#include <malloc.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "HttpServer.h"
#include "ServerOptions.h"
#include "ServerRoutes.h"
#include "WebFolder.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"
#include "ionhop/ShippedData.h"

namespace {

// Exit statuses, as the command line's: a file that cannot be loaded gives 1,
// a wrong command line 2; an address that cannot be listened on gives 1, and
// so does a failure of the server itself.
constexpr int kExitFileFailure = 1;
constexpr int kExitUsage = 2;

// Buffers of this size and more (a sweep's arrays, their compressed pieces,
// a map file) are mapped for themselves and handed back to the system when
// freed. A fixed threshold keeps the C library from raising it after the
// first large buffer, which would leave each connection thread's heap holding
// the largest answer it ever made.
constexpr int kOwnMappingBytes = 1 << 20;
// Free memory at the top of a heap beyond this is handed back to the system.
// The C library's default (128 KiB) is less than one prediction's answer with
// its reception (about 125 KiB of JSON and the prediction itself), so that
// each such answer, once sent, gave its pages back and took them again for
// the next one: a system call and a flush of every core's address cache per
// request. A heap now keeps up to this much free for the next answer.
constexpr int kKeptFreeBytes = 1 << 19;

int runServer(int argc, char** argv) {
  using namespace ionhop;
  using namespace ionhop::server;
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
  const OptionsReading reading = readServerOptions(argc, argv);
  if (!reading.options) return reading.exitStatus;
  ServerOptions options = *reading.options;

  const std::string coefficientFile =
      options.coefficientFile.empty() ? shippedCoefficientPath() : options.coefficientFile;
  if (coefficientFile.empty()) {
    std::fprintf(stderr,
                 "ionhop-server: no coefficient file: none named and no %s in %s; name one "
                 "with --coefficients FILE\n",
                 kCoefficientFileName, shippedDataFoldersText().c_str());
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

  TransportLimits limits;
  limits.maxBodyBytes = options.maxBodyBytes;
  limits.maxConnections = options.maxConnections;
  const auto milliseconds = [](double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
  };
  limits.readTimeout = milliseconds(options.readTimeoutSeconds);
  limits.writeIdleLimit = milliseconds(options.writeTimeoutSeconds);
  HttpServer server(limits, [&context](Exchange& ex) { answerRequest(context, ex); });

  std::string failure;
  const int port = server.listen(options.host, options.port, failure);
  if (port < 0) {
    std::fprintf(stderr, "--listen %s:%d: the server cannot listen on this address: %s\n",
                 options.host.c_str(), options.port, failure.c_str());
    return kExitFileFailure;
  }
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
  server.serve();
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever fails is said and ends the server with status 1, never an abort.
  try {
    return runServer(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ionhop-server: %s\n", e.what());
  } catch (...) {
    std::fputs("ionhop-server: an unknown failure\n", stderr);
  }
  return kExitFileFailure;
}
