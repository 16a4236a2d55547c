#pragma once

// The server's routes: the API under /api/v1/ and the page's static files.

#include <httplib.h>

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
  ServerContext(const ServerOptions& o, Coefficients c, unsigned threads)
      : options(o), coefficients(std::move(c)), sweepThreads(threads),
        gate(o.maxSweeps, o.maxQueuedSweeps) {}
};

// Installs the routes, the body bound and the one-line-per-request log.
void installRoutes(httplib::Server& server, ServerContext& context);

}  // namespace ionhop::server
