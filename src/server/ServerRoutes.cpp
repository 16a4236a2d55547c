#include "ServerRoutes.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ApiError.h"
#include "CircuitRequest.h"
#include "ContentCoding.h"
#include "Gzip.h"
#include "TimedSweep.h"
#include "WebFolder.h"
#include "ionhop/AmateurBands.h"
#include "ionhop/CircuitKeys.h"
#include "ionhop/CompactCoverage.h"
#include "ionhop/CoverageArrays.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "ionhop/PredictionError.h"
#include "ionhop/SUnitScale.h"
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
// The coverage endpoint's own parameters: the body's format and the layers
// asked for beyond the default ones.
constexpr const char* kFormatParameter = "format";
constexpr const char* kLayersParameter = "layers";
constexpr const char* kCompactFormat = "compact";
constexpr const char* kArraysFormat = "float";
// Answers shorter than this go out as they are: compressing them saves less
// than the coding costs.
constexpr std::size_t kMinCompressedBytes = 1024;

// An answer, gzip-compressed when the client accepts gzip and the type is
// worth compressing.
void answerCompressible(ServerContext& ctx, Exchange& ex, int status, const char* contentType,
                        std::string body, HttpHeaders headers = {}) {
  if (body.size() >= kMinCompressedBytes && isCompressibleType(contentType) &&
      acceptsGzip(ex.header("Accept-Encoding"))) {
    headers.emplace_back("Content-Encoding", "gzip");
    headers.emplace_back("Vary", "Accept-Encoding");
    // An answer of a megabyte or more is compressed in pieces on the sweep threads.
    const int level = body.size() < kFastGzipBelowBytes ? kFastGzipLevel : kAnswerGzipLevel;
    ex.answer(status, contentType, gzipParallel(body, ctx.sweepThreads, level), headers);
    return;
  }
  if (isCompressibleType(contentType)) headers.emplace_back("Vary", "Accept-Encoding");
  ex.answer(status, contentType, std::move(body), headers);
}

CircuitSource sourceOf(const Exchange& ex, bool mapMode) {
  CircuitSource s;
  if (mapMode) s.endpointParameters = {kFormatParameter, kLayersParameter};
  s.mapMode = mapMode;
  s.isPost = ex.request.method() == boost::beast::http::verb::post;
  s.queryText = ex.query;
  s.contentType = ex.header("Content-Type");
  s.body = ex.request.body();
  return s;
}

// Reads the request's circuit; false (and the refusal answered) when refused.
// The reader's warnings go into headers.
bool readCircuitOf(Exchange& ex, CircuitReading& out, HttpHeaders& headers, bool mapMode = false) {
  auto read = readRequestCircuit(sourceOf(ex, mapMode));
  if (auto* e = std::get_if<ApiError>(&read)) {
    ex.answerError(*e);
    return false;
  }
  out = std::move(std::get<CircuitReading>(read));
  if (!out.warnings.empty()) {
    // What the command line would print as warnings, as a JSON array of its
    // lines (ASCII, so that any name survives as a header value).
    headers.emplace_back(kWarningsHeader,
                         json(out.warnings).dump(-1, ' ', true, json::error_handler_t::replace));
  }
  return true;
}

// A grid of more rows or columns than the server sweeps is refused, naming the key.
bool gridWithinBounds(const Circuit& circuit, const ServerOptions& o, Exchange& ex) {
  const std::string limit = "--max-grid " + std::to_string(o.maxGridRows) + "x" +
                            std::to_string(o.maxGridCols);
  auto refuse = [&](const char* key, const char* parameter, int value, int most,
                    const char* what) {
    const std::string accepted = "a whole number from 1 to " + std::to_string(most);
    ex.answerError(ApiError{400,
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

// How a sweep run through the gate ended: completed, refused (503: no turn;
// 504: over the time limit; the refusal not yet answered, since a streamed
// answer says it in its body), or abandoned by the client (the sweep then
// stopped at its next block).
struct SweepRun {
  enum Result { kCompleted, kRefused, kAbandoned } result = kCompleted;
  ApiError refusal;
  HttpHeaders refusalHeaders;
};

SweepRun sweepWithinBounds(ServerContext& ctx, const Circuit& circuit, const CoverageGrid& grid,
                           const CoverageSink& sink, Exchange& ex,
                           const CoverageBlockWork& onComputed = {},
                           bool withReception = false) {
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(ctx.options.requestTimeoutSeconds));
  // A client that goes away while its sweep waits for a turn gives its place up.
  const GateEntry entry = ctx.gate.enter(deadline, [&ex] { return ex.abandoned(); });
  if (entry == GateEntry::kAbandoned) {
    ex.abandon();
    return SweepRun{SweepRun::kAbandoned, {}, {}};
  }
  if (entry != GateEntry::kAdmitted) {
    return SweepRun{SweepRun::kRefused,
                    ApiError{503,
                             entry == GateEntry::kFull
                                 ? "the server is computing as many coverage sweeps as it "
                                   "holds; try again shortly"
                                 : "no coverage sweep could start within the server's " +
                                       secondsText(ctx.options.requestTimeoutSeconds) +
                                       " s limit; try again shortly",
                             "", "", ""},
                    {{"Retry-After", kRetryAfterSeconds}}};
  }
  GatePlace place(ctx.gate);
  // Each block first asks whether the client is still there.
  const CoverageSink watchedSink = [&](const CoverageBlock& block) {
    return !ex.abandoned() && sink(block);
  };
  const SweepOutcome outcome = sweepUntil(circuit, *ctx.coefficients.tables, grid,
                                          ctx.sweepThreads, deadline, watchedSink, onComputed,
                                          withReception);
  if (outcome == SweepOutcome::kStoppedBySink) {
    ex.abandon();
    return SweepRun{SweepRun::kAbandoned, {}, {}};
  }
  if (outcome != SweepOutcome::kCompleted) {
    return SweepRun{SweepRun::kRefused,
                    ApiError{504,
                             "the coverage sweep ran longer than the server's " +
                                 secondsText(ctx.options.requestTimeoutSeconds) +
                                 " s limit and was cancelled",
                             "", "", ""},
                    {}};
  }
  return SweepRun{};
}

// A sweep that did not complete: its refusal answered (when the client is
// still there); false then.
bool completed(const SweepRun& run, Exchange& ex) {
  if (run.result == SweepRun::kRefused) ex.answerError(run.refusal, run.refusalHeaders);
  return run.result == SweepRun::kCompleted;
}

void handlePrediction(ServerContext& ctx, Exchange& ex) {
  CircuitReading reading;
  HttpHeaders headers;
  if (!readCircuitOf(ex, reading, headers)) return;
  const Prediction prediction = predict(reading.circuit, ctx.coefficients);
  answerCompressible(ctx, ex, 200, kJsonType,
                     formatJson(prediction, RunSources{reading.input, ctx.coefficients}),
                     std::move(headers));
}

void handleReport(ServerContext& ctx, Exchange& ex) {
  CircuitReading reading;
  HttpHeaders headers;
  if (!readCircuitOf(ex, reading, headers)) return;
  answerCompressible(ctx, ex, 200, kTextType, formatReport(predict(reading.circuit, ctx.coefficients)),
                     std::move(headers));
}

// A sweep endpoint asked with HEAD: the circuit is read and checked, the
// answer's header given, and nothing swept.
void answerSweepHead(Exchange& ex, const char* contentType, HttpHeaders headers) {
  ex.beginChunks(200, contentType, headers);
  ex.endChunks();
}

void handleMap(ServerContext& ctx, Exchange& ex) {
  CircuitReading reading;
  HttpHeaders headers;
  if (!readCircuitOf(ex, reading, headers, true)) return;
  const Circuit& circuit = reading.circuit;
  if (!gridWithinBounds(circuit, ctx.options, ex)) return;
  if (ex.isHead) {
    headers.emplace_back("Vary", "Accept-Encoding");
    answerSweepHead(ex, kTextType, std::move(headers));
    return;
  }
  const CoverageGrid grid = coverageGridOf(circuit);
  std::string map = mapFileHeader(circuit);
  map.reserve(map.size() + static_cast<std::size_t>(grid.pointCount()) * 2 * kHoursPerDay *
                               static_cast<std::size_t>(userFrequencyCount(circuit)));
  const CoverageSink sink = [&](const CoverageBlock& block) {
    for (const CoveragePoint& point : block.points) appendMapRecords(circuit, point, map);
    return true;
  };
  if (!completed(sweepWithinBounds(ctx, circuit, grid, sink, ex), ex)) return;
  answerCompressible(ctx, ex, 200, kTextType, std::move(map), std::move(headers));
}

// The coverage endpoint's choice of body: the compact format (the default)
// with the layers asked for, or the float arrays.
struct CoverageChoice {
  bool compact = true;
  std::vector<std::string> extraLayers;
};

// Reads format= and layers=; false (and the refusal answered) when refused.
bool readCoverageChoice(Exchange& ex, CoverageChoice& choice) {
  std::string format = kCompactFormat;
  std::string layers;
  for (const auto& [key, value] : queryPairs(ex.query)) {
    if (key == kFormatParameter) format = value;
    if (key == kLayersParameter) layers = value;
  }
  const std::string formats = std::string(kCompactFormat) + " or " + kArraysFormat;
  if (format != kCompactFormat && format != kArraysFormat) {
    ex.answerError(ApiError{400, "format '" + format + "': the coverage is sent as " + formats,
                            kFormatParameter, format, formats});
    return false;
  }
  choice.compact = format == kCompactFormat;
  const CompactLayerChoice layerChoice = chooseCompactLayers(layers);
  if (!layerChoice.problem.empty()) {
    ex.answerError(ApiError{400, "layers '" + layers + "': " + layerChoice.problem,
                            kLayersParameter, layerChoice.badName, layerChoice.accepted});
    return false;
  }
  if (!choice.compact && !layerChoice.extraLayers.empty()) {
    ex.answerError(ApiError{400,
                            "layers '" + layers + "': the float format always holds every "
                            "layer; layers are chosen for the compact format only",
                            kLayersParameter, layers, "no layers with format=float"});
    return false;
  }
  choice.extraLayers = layerChoice.extraLayers;
  return true;
}

// The compact format, streamed in sweep order: each block is encoded and
// deflated by the thread that computed it, and sent as a chunk of one gzip
// member as soon as the blocks before it are sent. The answer begins with
// the first block, so that a sweep refused before it is still answered 503
// or 504; one that fails after it ends its body with the format's failure
// record.
void streamCompactCoverage(ServerContext& ctx, Exchange& ex, const Circuit& circuit,
                           const CoverageGrid& grid, const std::string& circuitJson,
                           const std::vector<std::string>& extraLayers,
                           const HttpHeaders& headers) {
  const CompactCoverageEncoder encoder(circuit, grid, circuitJson, extraLayers);
  GzipMember member;
  bool begun = false;
  // Sends the answer's header and the body's first bytes; false when the client is gone.
  const auto begin = [&] {
    begun = true;
    if (!ex.beginChunks(200, kBinaryType, headers)) return false;
    const DeflatedPiece first = deflatePiece(encoder.header(), false, kCoverageGzipLevel);
    member.add(first);
    return ex.chunk(std::string(GzipMember::header()) + first.bytes);
  };
  const CoverageBlockWork onComputed = [&](CoverageBlock& block) {
    block.payload = packedPiece(deflatePiece(encoder.block(block), false, kCoverageGzipLevel));
  };
  const CoverageSink sink = [&](const CoverageBlock& block) {
    if (!begun && !begin()) return false;
    const DeflatedPiece piece = unpackedPiece(block.payload);
    member.add(piece);
    return ex.chunk(piece.bytes);
  };
  const SweepRun run =
      sweepWithinBounds(ctx, circuit, grid, sink, ex, onComputed, encoder.needsReception());
  if (run.result == SweepRun::kAbandoned) return;
  if (!begun) {
    if (!completed(run, ex)) return;
    if (!begin()) return;
  }
  const std::string closing = run.result == SweepRun::kCompleted
                                  ? encoder.end()
                                  : encoder.failure(apiErrorJson(run.refusal));
  const DeflatedPiece last = deflatePiece(closing, true, kCoverageGzipLevel);
  member.add(last);
  if (!ex.chunk(last.bytes + member.trailer(true)) || !ex.endChunks()) ex.abandon();
}

// The float arrays: swept whole, then compressed in pieces on the sweep
// threads, each piece sent as a chunk as soon as it is ready.
void sendCoverageArrays(ServerContext& ctx, Exchange& ex, const Circuit& circuit,
                        const CoverageGrid& grid, const std::string& circuitJson,
                        const HttpHeaders& headers) {
  // The arrays are allocated only once the sweep has its turn, so that
  // waiting requests hold no memory.
  std::unique_ptr<CoverageArraysBody> arrays;
  const CoverageSink sink = [&](const CoverageBlock& block) {
    if (!arrays) arrays = std::make_unique<CoverageArraysBody>(circuit, grid, circuitJson);
    arrays->store(block);
    return true;
  };
  if (!completed(sweepWithinBounds(ctx, circuit, grid, sink, ex), ex)) return;
  if (!arrays) arrays = std::make_unique<CoverageArraysBody>(circuit, grid, circuitJson);
  if (!ex.beginChunks(200, kBinaryType, headers)) return;
  const bool sent = gzipInPieces(arrays->bytes(), ctx.sweepThreads, kCoverageGzipLevel,
                                 [&ex](std::string_view bytes) { return ex.chunk(bytes); });
  if (!sent || !ex.endChunks()) ex.abandon();
}

void handleCoverage(ServerContext& ctx, Exchange& ex) {
  CoverageChoice choice;
  if (!readCoverageChoice(ex, choice)) return;
  CircuitReading reading;
  HttpHeaders headers;
  if (!readCircuitOf(ex, reading, headers, true)) return;
  const Circuit& circuit = reading.circuit;
  if (!gridWithinBounds(circuit, ctx.options, ex)) return;
  headers.emplace_back("Content-Encoding", "gzip");
  if (ex.isHead) {
    answerSweepHead(ex, kBinaryType, std::move(headers));
    return;
  }
  const CoverageGrid grid = coverageGridOf(circuit);
  // The circuit as the prediction's JSON document gives it, so that the page
  // reads one description of a circuit wherever it comes from.
  const std::string circuitJson = formatCircuitJson(circuit, reading.input);
  if (choice.compact) {
    streamCompactCoverage(ctx, ex, circuit, grid, circuitJson, choice.extraLayers, headers);
  } else {
    sendCoverageArrays(ctx, ex, circuit, grid, circuitJson, headers);
  }
}

void handleHealth(ServerContext& ctx, Exchange& ex) {
  const json body = {{"status", "ok"},
                     {"sweepsRunning", ctx.gate.running()},
                     {"sweepsWaiting", ctx.gate.waiting()},
                     {"maxSweeps", ctx.gate.maxRunning()},
                     {"maxQueued", ctx.gate.maxWaiting()}};
  ex.answer(200, kJsonType, body.dump());
}

void handleVersion(ServerContext& ctx, Exchange& ex) {
  // The coefficient file by its name and the hash of its bytes: where it
  // lies on the server's disk is no business of a client.
  const std::string fileName = std::filesystem::path(ctx.coefficients.file).filename().string();
  const json body = {
      {"ionhop", versionString()},
      {"api", "v1"},
      {"coefficients", {{"file", fileName}, {"sha256", ctx.coefficients.sha256}}},
      {"maxGrid", {{"rows", ctx.options.maxGridRows}, {"cols", ctx.options.maxGridCols}}}};
  ex.answer(200, kJsonType, body.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The circuit's keys, from the library's table: the page builds its query
// and its choices from them; the S-unit scale the page draws field strengths
// on; the mode presets and the amateur bands it offers.
void handleKeys(ServerContext&, Exchange& ex) {
  ex.answer(200, kJsonType,
            "{\"keys\":" + circuitKeysJson() + ",\"sUnitScale\":" + sUnitScaleJson() +
                ",\"modePresets\":" + modePresetsJson() +
                ",\"amateurBands\":" + amateurBandsJson() + "}");
}

void handleStatic(ServerContext& ctx, Exchange& ex) {
  if (isTraversalAttempt(ex.path)) {
    ex.answerError(ApiError{400,
                            "path '" + ex.path +
                                "': a file of the page is named by a path below the web "
                                "folder, without '.' or '..' segments",
                            "path", ex.path, "a path below the web folder"});
    return;
  }
  const std::string file = fileBelow(ctx.options.webDir, ex.path);
  if (file.empty()) {
    ex.answer(404, kTextType,
              ctx.options.webDir.empty() ? "no web folder is served (see --web)\n" : "not found\n");
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    ex.answer(500, kTextType, "the file cannot be read\n");
    return;
  }
  const char* contentType = contentTypeOf(file);
  if (!isCompressibleType(contentType)) {
    ex.answer(200, contentType, std::move(bytes));
    return;
  }
  HttpHeaders headers = {{"Vary", "Accept-Encoding"}};
  if (bytes.size() < kMinCompressedBytes || !acceptsGzip(ex.header("Accept-Encoding"))) {
    ex.answer(200, contentType, std::move(bytes), headers);
    return;
  }
  headers.emplace_back("Content-Encoding", "gzip");
  ex.answer(200, contentType, *ctx.pageFiles.gzipOf(file, bytes, kAnswerGzipLevel), headers);
}

void handleUnknownApi(Exchange& ex) {
  const std::string method(ex.request.method_string());
  ex.answerError(ApiError{404, "no endpoint '" + ex.path + "' for " + method, "path", ex.path,
                          "GET or POST /api/v1/prediction, report, map, coverage; GET "
                          "/api/v1/health, version, keys"});
}

void route(ServerContext& ctx, Exchange& ex) {
  using Handler = void (*)(ServerContext&, Exchange&);
  struct Endpoint {
    const char* name;
    Handler handler;
    bool takesCircuit;
  };
  static constexpr Endpoint kEndpoints[] = {
      {"prediction", handlePrediction, true}, {"report", handleReport, true},
      {"map", handleMap, true},               {"coverage", handleCoverage, true},
      {"health", handleHealth, false},        {"version", handleVersion, false},
      {"keys", handleKeys, false},
  };
  const bool isPost = ex.request.method() == boost::beast::http::verb::post;
  if (ex.path.rfind(kApiPrefix, 0) == 0) {
    const std::string name = ex.path.substr(std::char_traits<char>::length(kApiPrefix));
    for (const Endpoint& e : kEndpoints) {
      if (name == e.name && (!isPost || e.takesCircuit)) {
        e.handler(ctx, ex);
        return;
      }
    }
    handleUnknownApi(ex);
    return;
  }
  if (ex.path.rfind("/api/", 0) == 0 || ex.path == "/api" || isPost) {
    handleUnknownApi(ex);
    return;
  }
  handleStatic(ctx, ex);
}

}  // namespace

void answerRequest(ServerContext& ctx, Exchange& ex) {
  // A failure inside the model (ionhop::PredictionError: a value that is not
  // finite) or any other exception is answered in the API's JSON; the sweep's
  // place and threads are released as the exception leaves the handler.
  std::string failure;
  try {
    route(ctx, ex);
    return;
  } catch (const PredictionError& e) {
    failure = std::string("the model could not predict this circuit: ") + e.what();
  } catch (const std::exception& e) {
    failure = std::string("the server failed: ") + e.what();
  } catch (...) {
    failure = "the server failed: unknown failure";
  }
  if (ex.answered()) {
    ex.abandon();  // the answer had begun: the client sees it cut short
    return;
  }
  ex.answerError(ApiError{500, failure, "", "", ""});
}

}  // namespace ionhop::server
