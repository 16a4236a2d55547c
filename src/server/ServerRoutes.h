#pragma once

// The server's routes: the API under /api/v1/ and the page's static files.

#include "CompressedFileCache.h"
#include "HttpServer.h"
#include "ServerOptions.h"
#include "SweepGate.h"
#include "ionhop/Coefficients.h"

namespace ionhop::server {

// What every request reads; shared by the connection threads, changed by none
// of them except through the gate.
struct ServerContext {
  ServerOptions options;  // webDir already resolved (empty: no page served)
  Coefficients coefficients;
  unsigned sweepThreads = 1;
  SweepGate gate;
  CompressedFileCache pageFiles{kPageFilesCacheBytes};
  ServerContext(const ServerOptions& o, Coefficients c, unsigned threads)
      : options(o), coefficients(std::move(c)), sweepThreads(threads),
        gate(o.maxSweeps, o.maxQueuedSweeps) {}

  // The page's files, compressed, take a few megabytes; more is not kept.
  static constexpr std::size_t kPageFilesCacheBytes = std::size_t{64} << 20;
};

// Answers one request: routes it, and answers a failure inside the model or
// the server (an exception) with a 500 in the API's JSON.
void answerRequest(ServerContext& context, Exchange& exchange);

}  // namespace ionhop::server
