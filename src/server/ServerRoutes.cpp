#include "ServerRoutes.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ApiError.h"
#include "CircuitRequest.h"
#include "GzipParallel.h"
#include "TimedSweep.h"
#include "WebFolder.h"
#include "ionhop/CompactCoverage.h"
#include "ionhop/CoverageArrays.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "ionhop/PredictionError.h"
#include "ionhop/Version.h"

namespace ionhop::server {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr const char* kApiPrefix = "/api/v1/";
constexpr const char* kJsonType = "application/json";
constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kBinaryType = "application/octet-stream";
// The header that carries the reader's warnings about an accepted circuit.
constexpr const char* kWarningsHeader = "Ionhop-Warnings";
// Seconds after which a client refused for a full queue may try again.
constexpr const char* kRetryAfterSeconds = "1";

// When the request handled on this thread arrived (set before routing).
thread_local Clock::time_point requestStart;
thread_local bool requestStartSet = false;

void respondError(httplib::Response& res, const ApiError& e) {
  res.status = e.status;
  res.set_content(apiErrorJson(e), kJsonType);
}

// The coverage endpoint's own parameters: the body's format and the layers
// asked for beyond the default ones.
constexpr const char* kFormatParameter = "format";
constexpr const char* kLayersParameter = "layers";
constexpr const char* kCompactFormat = "compact";
constexpr const char* kArraysFormat = "float";

CircuitSource sourceOf(const httplib::Request& req, bool mapMode) {
  CircuitSource s;
  if (mapMode) s.endpointParameters = {kFormatParameter, kLayersParameter};
  s.mapMode = mapMode;
  s.isPost = req.method == "POST";
  const auto q = req.target.find('?');
  if (q != std::string::npos) s.queryText = req.target.substr(q + 1);
  s.contentType = req.get_header_value("Content-Type");
  s.body = req.body;
  return s;
}

// Reads the request's circuit; false (and the refusal answered) when refused.
bool readCircuitOf(const httplib::Request& req, httplib::Response& res, CircuitReading& out,
                   bool mapMode = false) {
  auto read = readRequestCircuit(sourceOf(req, mapMode));
  if (auto* e = std::get_if<ApiError>(&read)) {
    respondError(res, *e);
    return false;
  }
  out = std::move(std::get<CircuitReading>(read));
  if (!out.warnings.empty()) {
    // What the command line would print as warnings, as a JSON array of its
    // lines (ASCII, so that any name survives as a header value).
    res.set_header(kWarningsHeader,
                   json(out.warnings).dump(-1, ' ', true, json::error_handler_t::replace));
  }
  return true;
}

// A grid of more rows or columns than the server sweeps is refused, naming the key.
bool gridWithinBounds(const Circuit& circuit, const ServerOptions& o, httplib::Response& res) {
  const std::string limit = "--max-grid " + std::to_string(o.maxGridRows) + "x" +
                            std::to_string(o.maxGridCols);
  auto refuse = [&](const char* key, const char* parameter, int value, int most,
                    const char* what) {
    const std::string accepted = "a whole number from 1 to " + std::to_string(most);
    respondError(res, ApiError{400,
                               std::string(key) + " " + std::to_string(value) + ": the " + what +
                                   " must be " + accepted + " on this server (" + limit + ")",
                               parameter, std::to_string(value), accepted});
  };
  if (circuit.gridLatCount > o.maxGridRows) {
    refuse("[Nb-Lat]", "nb-lat", circuit.gridLatCount, o.maxGridRows, "number of grid rows");
    return false;
  }
  if (circuit.gridLongCount > o.maxGridCols) {
    refuse("[Nb-Long]", "nb-long", circuit.gridLongCount, o.maxGridCols,
           "number of grid columns");
    return false;
  }
  return true;
}

std::string secondsText(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}

// Runs a sweep through the gate and under the deadline; false (and the 503
// or 504 answered) when it could not run or did not finish.
bool sweepWithinBounds(ServerContext& ctx, const Circuit& circuit, const CoverageGrid& grid,
                       const CoverageSink& sink, httplib::Response& res) {
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(ctx.options.requestTimeoutSeconds));
  const GateEntry entry = ctx.gate.enter(deadline);
  if (entry != GateEntry::kAdmitted) {
    res.set_header("Retry-After", kRetryAfterSeconds);
    respondError(res, ApiError{503,
                               entry == GateEntry::kFull
                                   ? "the server is computing as many coverage sweeps as it "
                                     "holds; try again shortly"
                                   : "no coverage sweep could start within the server's " +
                                         secondsText(ctx.options.requestTimeoutSeconds) +
                                         " s limit; try again shortly",
                               "", "", ""});
    return false;
  }
  GatePlace place(ctx.gate);
  const SweepOutcome outcome =
      sweepUntil(circuit, *ctx.coefficients.tables, grid, ctx.sweepThreads, deadline, sink);
  if (outcome != SweepOutcome::kCompleted) {
    respondError(res, ApiError{504,
                               "the coverage sweep ran longer than the server's " +
                                   secondsText(ctx.options.requestTimeoutSeconds) +
                                   " s limit and was cancelled",
                               "", "", ""});
    return false;
  }
  return true;
}

void handlePrediction(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
  CircuitReading reading;
  if (!readCircuitOf(req, res, reading)) return;
  const Prediction prediction = predict(reading.circuit, ctx.coefficients);
  res.set_content(formatJson(prediction, RunSources{reading.input, ctx.coefficients}), kJsonType);
}

void handleReport(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
  CircuitReading reading;
  if (!readCircuitOf(req, res, reading)) return;
  res.set_content(formatReport(predict(reading.circuit, ctx.coefficients)), kTextType);
}

void handleMap(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
  CircuitReading reading;
  if (!readCircuitOf(req, res, reading, true)) return;
  const Circuit& circuit = reading.circuit;
  if (!gridWithinBounds(circuit, ctx.options, res)) return;
  const CoverageGrid grid = coverageGridOf(circuit);
  std::string map = mapFileHeader(circuit);
  map.reserve(map.size() + static_cast<std::size_t>(grid.pointCount()) * 2 * kHoursPerDay *
                               static_cast<std::size_t>(userFrequencyCount(circuit)));
  const CoverageSink sink = [&](const CoverageBlock& block) {
    for (const CoveragePoint& point : block.points) appendMapRecords(circuit, point, map);
    return true;
  };
  if (!sweepWithinBounds(ctx, circuit, grid, sink, res)) return;
  res.set_content(std::move(map), kTextType);
}

// The coverage endpoint's choice of body: the compact format (the default)
// with the layers asked for, or the float arrays.
struct CoverageChoice {
  bool compact = true;
  std::vector<std::string> extraLayers;
};

// Reads format= and layers=; false (and the refusal answered) when refused.
bool readCoverageChoice(const httplib::Request& req, httplib::Response& res,
                        CoverageChoice& choice) {
  const auto q = req.target.find('?');
  const std::string queryText = q == std::string::npos ? "" : req.target.substr(q + 1);
  std::string format = kCompactFormat;
  std::string layers;
  for (const auto& [key, value] : queryPairs(queryText)) {
    if (key == kFormatParameter) format = value;
    if (key == kLayersParameter) layers = value;
  }
  const std::string formats = std::string(kCompactFormat) + " or " + kArraysFormat;
  if (format != kCompactFormat && format != kArraysFormat) {
    respondError(res, ApiError{400, "format '" + format + "': the coverage is sent as " + formats,
                               kFormatParameter, format, formats});
    return false;
  }
  choice.compact = format == kCompactFormat;
  const CompactLayerChoice layerChoice = chooseCompactLayers(layers);
  if (!layerChoice.problem.empty()) {
    respondError(res, ApiError{400, "layers '" + layers + "': " + layerChoice.problem,
                               kLayersParameter, layerChoice.badName, layerChoice.accepted});
    return false;
  }
  if (!choice.compact && !layerChoice.extraLayers.empty()) {
    respondError(res, ApiError{400,
                               "layers '" + layers + "': the float format always holds every "
                               "layer; layers are chosen for the compact format only",
                               kLayersParameter, layers, "no layers with format=float"});
    return false;
  }
  choice.extraLayers = layerChoice.extraLayers;
  return true;
}

void handleCoverage(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
  CoverageChoice choice;
  if (!readCoverageChoice(req, res, choice)) return;
  CircuitReading reading;
  if (!readCircuitOf(req, res, reading, true)) return;
  const Circuit& circuit = reading.circuit;
  if (!gridWithinBounds(circuit, ctx.options, res)) return;
  const CoverageGrid grid = coverageGridOf(circuit);
  // The circuit as the prediction's JSON document gives it, so that the page
  // reads one description of a circuit wherever it comes from.
  const std::string circuitJson = formatCircuitJson(circuit, reading.input);
  std::string body;
  if (choice.compact) {
    const CompactCoverageEncoder encoder(circuit, grid, circuitJson, choice.extraLayers);
    const CoverageSink sink = [&](const CoverageBlock& block) {
      if (body.empty()) {
        // Reserved once the sweep has its turn, so that waiting requests hold no memory.
        body.reserve(encoder.header().size() +
                     encoder.blockRecordBytes(static_cast<std::size_t>(grid.pointCount())));
        body = encoder.header();
      }
      encoder.appendBlock(block, body);
      return true;
    };
    if (!sweepWithinBounds(ctx, circuit, grid, sink, res)) return;
    if (body.empty()) body = encoder.header();
    body += encoder.end();
  } else {
    // The arrays are allocated only once the sweep has its turn, so that
    // waiting requests hold no memory.
    std::unique_ptr<CoverageArraysBody> arrays;
    const CoverageSink sink = [&](const CoverageBlock& block) {
      if (!arrays) arrays = std::make_unique<CoverageArraysBody>(circuit, grid, circuitJson);
      arrays->store(block);
      return true;
    };
    if (!sweepWithinBounds(ctx, circuit, grid, sink, res)) return;
    if (!arrays) arrays = std::make_unique<CoverageArraysBody>(circuit, grid, circuitJson);
    body = arrays->bytes();
  }
  std::string gz = gzipParallel(body, ctx.sweepThreads);
  body.clear();
  body.shrink_to_fit();
  res.set_header("Content-Encoding", "gzip");
  res.set_content(std::move(gz), kBinaryType);
}

void handleHealth(ServerContext& ctx, const httplib::Request&, httplib::Response& res) {
  const json body = {{"status", "ok"},
                     {"sweepsRunning", ctx.gate.running()},
                     {"sweepsWaiting", ctx.gate.waiting()},
                     {"maxSweeps", ctx.gate.maxRunning()},
                     {"maxQueued", ctx.gate.maxWaiting()}};
  res.set_content(body.dump(), kJsonType);
}

void handleVersion(ServerContext& ctx, const httplib::Request&, httplib::Response& res) {
  const json body = {
      {"ionhop", versionString()},
      {"api", "v1"},
      {"coefficients", {{"file", ctx.coefficients.file}, {"sha256", ctx.coefficients.sha256}}},
      {"maxGrid", {{"rows", ctx.options.maxGridRows}, {"cols", ctx.options.maxGridCols}}}};
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
}

void handleStatic(ServerContext& ctx, const httplib::Request& req, httplib::Response& res) {
  if (isTraversalAttempt(req.path)) {
    respondError(res, ApiError{400,
                               "path '" + req.path +
                                   "': a file of the page is named by a path below the web "
                                   "folder, without '.' or '..' segments",
                               "path", req.path, "a path below the web folder"});
    return;
  }
  const std::string file = fileBelow(ctx.options.webDir, req.path);
  if (file.empty()) {
    res.status = 404;
    res.set_content(ctx.options.webDir.empty() ? "no web folder is served (see --web)\n"
                                               : "not found\n",
                    kTextType);
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    res.status = 500;
    res.set_content("the file cannot be read\n", kTextType);
    return;
  }
  res.set_content(std::move(bytes), contentTypeOf(file));
}

void handleUnknownApi(const httplib::Request& req, httplib::Response& res) {
  respondError(res, ApiError{404, "no endpoint '" + req.path + "' for " + req.method, "path",
                             req.path,
                             "GET or POST /api/v1/prediction, report, map, coverage; GET "
                             "/api/v1/health, version"});
}

}  // namespace

void installRoutes(httplib::Server& server, ServerContext& ctx) {
  server.set_payload_max_length(ctx.options.maxBodyBytes);
  // An answer is one small write: sent at once, not held back for the
  // client's acknowledgement of the last one.
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(100);

  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = Clock::now();
    requestStartSet = true;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    double ms = 0.0;
    if (requestStartSet) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
      requestStartSet = false;
    }
    std::fprintf(stderr, "%s %s %d %.3f ms\n", req.method.c_str(), req.path.c_str(), res.status,
                 ms);
  });
  // Refusals that the HTTP library makes itself (a body over the bound, a
  // request line too long) are answered in the API's JSON as well.
  server.set_error_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413) {
      respondError(res, ApiError{413,
                                 "the request body is larger than the server's " +
                                     std::to_string(ctx.options.maxBodyBytes) + " bytes",
                                 "body", req.get_header_value("Content-Length") + " bytes",
                                 "at most " + std::to_string(ctx.options.maxBodyBytes) +
                                     " bytes (--max-body)"});
    } else if (res.status == 414) {
      respondError(res, ApiError{414, "the request line is too long", "path", "",
                                 "a shorter query"});
    }
  });

  // A failure inside the model (ionhop::PredictionError: a value that is not
  // finite) or any other exception is answered in the API's JSON; the sweep's
  // place and threads are released as the exception leaves the handler.
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr failure) {
        std::string what = "unknown failure";
        std::string kind = "internal";
        try {
          std::rethrow_exception(failure);
        } catch (const PredictionError& e) {
          what = e.what();
          kind = "prediction";
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        respondError(res, ApiError{500,
                                   kind == "prediction"
                                       ? "the model could not predict this circuit: " + what
                                       : "the server failed: " + what,
                                   "", "", ""});
      });

  using Handler = void (*)(ServerContext&, const httplib::Request&, httplib::Response&);
  struct Endpoint {
    const char* name;
    Handler handler;
    bool takesCircuit;
  };
  static constexpr Endpoint kEndpoints[] = {
      {"prediction", handlePrediction, true}, {"report", handleReport, true},
      {"map", handleMap, true},               {"coverage", handleCoverage, true},
      {"health", handleHealth, false},        {"version", handleVersion, false},
  };
  for (const Endpoint& e : kEndpoints) {
    const std::string path = std::string(kApiPrefix) + e.name;
    const Handler h = e.handler;
    server.Get(path, [&ctx, h](const httplib::Request& req, httplib::Response& res) {
      h(ctx, req, res);
    });
    if (e.takesCircuit) {
      server.Post(path, [&ctx, h](const httplib::Request& req, httplib::Response& res) {
        h(ctx, req, res);
      });
    }
  }
  server.Get("/api/.*", handleUnknownApi);
  server.Post(".*", handleUnknownApi);
  server.Get(".*", [&ctx](const httplib::Request& req, httplib::Response& res) {
    handleStatic(ctx, req, res);
  });
}

}  // namespace ionhop::server
