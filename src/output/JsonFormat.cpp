// The JSON documents of a prediction and of a coverage sweep, written member
// by member (output/JsonWriter.h). Every figure is written as the shortest
// text that reads back as the same double.
#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "fieldstrength/SiteAntennaGain.h"
#include "ionhop/Antenna.h"
#include "ionhop/CircuitKeys.h"
#include "ionhop/Format.h"
#include "ionhop/Reliability.h"
#include "output/JsonText.h"
#include "output/JsonWriter.h"
#include "output/ModeText.h"
#include "state/Constants.h"

namespace ionhop {
namespace {

using Json = nlohmann::ordered_json;

// Names of the paths as the documents give them.
const char* const kPathNames[2] = {"short", "long"};

void writeSite(JsonWriter& w, const char* name, double latDeg, double longDeg) {
  w.key(name);
  w.beginObject();
  w.member("latDeg", latDeg);
  w.member("longDeg", longDeg);
  w.endObject();
}

void writeUserFrequencies(JsonWriter& w, const Circuit& c) {
  w.beginArray();
  for (const double mhz : userFrequenciesMhz(c)) w.value(mhz);
  w.endArray();
}

// The place of the circuit's keys in the "asRead" object: a member holds the
// value of the last key of the table placed there, an array one item per key
// placed there, an object its members, each at the place of the first key
// that reaches it. Made once from the key table.
struct AsReadMember {
  enum Kind { kValue, kArray, kObject } kind = kValue;
  std::string name;
  std::vector<const CircuitKey*> keys;  // kValue: the last one counts; kArray: one item each
  std::vector<AsReadMember> members;    // kObject
};

AsReadMember& memberOf(AsReadMember& object, const std::string& name, AsReadMember::Kind kind) {
  for (AsReadMember& m : object.members)
    if (m.name == name) return m;
  object.members.push_back(AsReadMember{kind, name, {}, {}});
  return object.members.back();
}

AsReadMember asReadLayout() {
  AsReadMember root{AsReadMember::kObject, "", {}, {}};
  const std::string kArrayMark = "[]";
  for (const CircuitKey& key : circuitKeys()) {
    std::string path = key.asReadJson;
    if (path.empty()) continue;
    AsReadMember* place = &root;
    for (std::size_t dot; (dot = path.find('.')) != std::string::npos; path.erase(0, dot + 1))
      place = &memberOf(*place, path.substr(0, dot), AsReadMember::kObject);
    if (path.size() > kArrayMark.size() && path.ends_with(kArrayMark))
      memberOf(*place, path.substr(0, path.size() - kArrayMark.size()), AsReadMember::kArray)
          .keys.push_back(&key);
    else
      memberOf(*place, path, AsReadMember::kValue).keys.push_back(&key);
  }
  return root;
}

void writeKeyValue(JsonWriter& w, const CircuitInput& in, const CircuitKey& key) {
  std::visit(
      [&w](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
          w.value(nullptr);
        else
          w.value(v);
      },
      circuitKeyValue(in, key));
}

void writeAsReadMembers(JsonWriter& w, const CircuitInput& in, const AsReadMember& object) {
  for (const AsReadMember& m : object.members) {
    w.key(m.name);
    switch (m.kind) {
      case AsReadMember::kValue:
        writeKeyValue(w, in, *m.keys.back());
        break;
      case AsReadMember::kArray:
        w.beginArray();
        for (const CircuitKey* key : m.keys) writeKeyValue(w, in, *key);
        w.endArray();
        break;
      case AsReadMember::kObject:
        w.beginObject();
        writeAsReadMembers(w, in, m);
        w.endObject();
        break;
    }
  }
}

// The circuit as read: every key of the table that the object holds, at its
// place ("site1.latDeg"; "frequenciesMhz[]" one item per key), in the table's order.
void writeCircuitAsRead(JsonWriter& w, const CircuitInput& in) {
  static const AsReadMember layout = asReadLayout();
  w.beginObject();
  writeAsReadMembers(w, in, layout);
  // The method is named when it is not the defined one, so that a defined
  // prediction's document stays as it always was.
  if (in.method != PathMethod::kDefined) w.member("method", pathMethodName(in.method));
  w.endObject();
}

void writeReceptionSettings(JsonWriter& w, const ReceptionSettings& s) {
  w.beginObject();
  w.key("noise");
  if (s.noiseLevelGiven)
    w.value(s.noiseLevelDbwHz);
  else
    w.value(noiseEnvironmentName(s.noiseEnvironment));
  w.member("manMadeNoiseAt3MhzDbwHz", manMadeLevelAt3MhzDbwHz(manMadeNoiseLineOf(s)));
  w.member("mode", s.modeName);
  w.member("requiredSnrDbHz", s.requiredSnrDbHz);
  w.member("bandwidthHz", s.bandwidthHz);
  w.member("requiredReliability", s.requiredReliability);
  w.member("addedRxGainDb", s.rxGainDbi);
  w.member("reliabilityMethod", "P.533 basic circuit reliability");
  w.endObject();
}

// Whether a circuit has an antenna other than the isotrope at either end: only
// then do the documents hold the antennas, their cuts and their gains, so that
// a circuit without antennas writes what it always wrote.
bool withAntennas(const Circuit& c) {
  return hasTypedAntenna(c.txAntenna) || hasTypedAntenna(c.rxAntenna);
}

// A site's antenna: its type, and for a wire antenna its height and ground;
// the beam's bearing, null when it looks toward the other site.
void writeAntenna(JsonWriter& w, const Antenna& a, const std::optional<double>& beamDeg) {
  const bool wire = a.type != AntennaType::kIsotropic && a.type != AntennaType::kPattern;
  w.beginObject();
  w.member("type", antennaTypeName(a.type));
  w.key("heightM");
  if (wire && a.type != AntennaType::kVertical)
    w.value(a.heightM);
  else
    w.value(nullptr);
  w.key("ground");
  if (wire)
    w.value(groundTypeName(a.ground));
  else
    w.value(nullptr);
  w.member("beamDeg", beamDeg);
  w.endObject();
}

// The "circuit" object's members.
void writeCircuit(JsonWriter& w, const Circuit& c, const CircuitInput& input) {
  w.beginObject();
  w.member("txName", c.txName);
  w.member("rxName", c.rxName);
  w.member("month", c.month);
  w.member("year", c.year);
  writeSite(w, "site1", c.lat1, c.long1);
  writeSite(w, "site2", c.lat2, c.long2);
  w.member("ssn", c.sunspotNumber);
  w.member("flux", c.solarFlux);
  w.member("powerW", c.powerKw * kWattsPerKw);
  w.member("gainDbi", c.gainDbi);
  w.member("percent", c.percentOfTime);
  w.member("minAngleDeg", c.minAngleDeg);
  w.member("signalUnits", reportsDecibels(c) ? "dB" : "S");
  w.member("output", isMapMode(c) ? "Map" : "Normal");
  w.key("grid");
  w.beginObject();
  w.member("rows", c.gridLatCount);
  w.member("cols", c.gridLongCount);
  w.endObject();
  w.key("frequenciesMhz");
  writeUserFrequencies(w, c);
  w.key("asRead");
  writeCircuitAsRead(w, input);
  // The method that made the prediction, when it is not the defined one.
  if (c.method != PathMethod::kDefined) w.member("method", pathMethodName(c.method));
  if (withAntennas(c)) {
    w.key("txAntenna");
    writeAntenna(w, c.txAntenna, c.txBeamDeg);
    w.key("rxAntenna");
    writeAntenna(w, c.rxAntenna, c.rxBeamDeg);
  }
  if (c.reception.enabled) {
    w.key("reception");
    writeReceptionSettings(w, c.reception);
  }
  w.endObject();
}

void writeCoefficients(JsonWriter& w, const Coefficients& k) {
  w.beginObject();
  w.member("file", k.file);
  w.member("sha256", k.sha256);
  w.endObject();
}

// The reception members of one frequency, added to the open object. A noise
// source's figure may be minus infinity (screened): null then.
void writeReception(JsonWriter& w, const Reception& r) {
  if (!r.computed) return;
  w.member("signalDbw", r.signalDbw);
  w.member("noiseDbwHz", r.noiseDbwHz);
  w.key("noiseComponentsDbwHz");
  w.beginObject();
  w.member("atmospheric", r.atmosphericNoiseDbwHz);
  w.member("manMade", r.manMadeNoiseDbwHz);
  w.member("galactic", r.galacticNoiseDbwHz);
  w.endObject();
  w.member("snrDbHz", r.snrDbHz);
  w.member("snrLowerDb", r.snrLowerDb);
  w.member("snrUpperDb", r.snrUpperDb);
  w.member("reliability", r.reliability);
  w.member("reliabilityNormal", r.reliabilityNormal);
}

// The signal at one frequency: the mode and its elevation null when none;
// with antennas their gains toward the mode, null when none.
void writeSignal(JsonWriter& w, const FrequencyResult& r, bool withFrequency, bool antennas) {
  w.beginObject();
  if (withFrequency) w.member("freqMhz", r.freqMhz);
  w.member("fieldStrengthDb", r.fieldStrengthDb);
  const bool carried = r.layer != Layer::kNone;
  auto carriedOrNull = [&](const char* name, double x) {
    w.key(name);
    if (carried)
      w.value(x);
    else
      w.value(nullptr);
  };
  w.key("mode");
  if (carried)
    w.value(modeText(r));
  else
    w.value(nullptr);
  carriedOrNull("elevationDeg", r.elevationDeg);
  if (antennas) {
    carriedOrNull("txGainDbi", r.txGainDbi);
    carriedOrNull("rxGainDbi", r.rxGainDbi);
  }
  writeReception(w, r.reception);
  w.endObject();
}

void writeHour(JsonWriter& w, const HourResult& h, bool antennas) {
  w.beginObject();
  w.member("utcHour", h.utcHour);
  w.member("lufMhz", h.lufMhz);
  w.member("mufMhz", h.mufMhz);
  w.member("fotMhz", h.fotMhz);
  w.member("upperLimitMhz", h.upperLimitMhz);
  w.member("eMufMhz", h.eMufMhz);
  w.member("m3000F2", h.m3000F2);
  w.key("atMuf");
  writeSignal(w, h.atMuf, false, antennas);
  w.key("frequencies");
  w.beginArray();
  for (const FrequencyResult& r : h.frequencies) writeSignal(w, r, true, antennas);
  w.endArray();
  const HourReception& r = h.reception;
  if (r.atFot.computed) {
    w.key("atFot");
    w.beginObject();
    writeReception(w, r.atFot);
    w.endObject();
    w.member("bestFreqMhz", r.bestFreqMhz);
    w.member("bestReliability", r.bestReliability);
    w.key("lowestReliableFreqMhz");
    if (r.lowestReliableFreqMhz > 0.0)
      w.value(r.lowestReliableFreqMhz);
    else
      w.value(nullptr);
  }
  w.endObject();
}

// Cut gains are for drawing: to 0.01 dB.
double centiDb(double db) { return std::round(db * 100.0) / 100.0; }

// A typed antenna's elevation cuts toward the other site along the path, one
// per user frequency; null for an isotrope.
void writeAntennaCut(JsonWriter& w, const Antenna& antenna, double pathBearingDeg, bool longPath,
                     const std::optional<double>& beamDeg, const Circuit& c) {
  if (!hasTypedAntenna(antenna)) {
    w.value(nullptr);
    return;
  }
  const double offBeamDeg = rayOffBeamDeg(pathBearingDeg, longPath, beamDeg);
  w.beginObject();
  w.member("offBeamDeg", offBeamDeg);
  w.key("gainsDbi");
  w.beginArray();
  for (int k = 2; k <= c.freqCount; ++k) {
    w.beginArray();
    if (c.freqMhz[k] > 0.0)
      for (double g : antennaElevationCutDbi(antenna, offBeamDeg, c.freqMhz[k]))
        w.value(centiDb(g));
    w.endArray();
  }
  w.endArray();
  w.endObject();
}

void writePath(JsonWriter& w, const PathResult& p, const Circuit& c) {
  const bool antennas = withAntennas(c);
  w.beginObject();
  w.member("path", kPathNames[static_cast<int>(p.kind)]);
  w.member("distanceKm", p.distanceKm);
  w.member("azimuth1Deg", p.azimuth1Deg);
  w.member("azimuth2Deg", p.azimuth2Deg);
  w.member("eHopCount", p.eHopCount);
  w.member("fHopCount", p.fHopCount);
  w.member("eHopKm", p.eHopKm);
  w.member("fHopKm", p.fHopKm);
  if (antennas) {
    const bool longPath = p.kind == PathKind::kLong;
    w.key("antennaCuts");
    w.beginObject();
    w.key("tx");
    writeAntennaCut(w, c.txAntenna, p.azimuth1Deg, longPath, c.txBeamDeg, c);
    w.key("rx");
    writeAntennaCut(w, c.rxAntenna, p.azimuth2Deg, longPath, c.rxBeamDeg, c);
    w.endObject();
  }
  w.key("hours");
  w.beginArray();
  for (const HourResult& h : p.hours) writeHour(w, h, antennas);
  w.endArray();
  w.endObject();
}

// One grid point as four flat arrays: MUF, FOT and LUF indexed
// [path x 24 + hour - 1], the field strengths [(path x 24 + hour - 1) x F + f].
void writePoint(JsonWriter& w, const CoveragePoint& point, int userFreqCount) {
  w.beginArray();
  for (const auto* plane : {&point.mufMhz, &point.fotMhz, &point.lufMhz}) {
    w.beginArray();
    for (const auto& hours : *plane)
      for (const double mhz : hours) w.value(mhz);
    w.endArray();
  }
  w.beginArray();
  for (const auto& hours : point.fieldStrengthDb)
    for (const auto& frequencies : hours)
      for (int f = 0; f < userFreqCount; ++f) w.value(frequencies[static_cast<std::size_t>(f)]);
  w.endArray();
  w.endArray();
}

// Bytes a prediction's document takes, about, for one signal object with
// and without reception, and for the rest of an hour: to reserve the text
// at once instead of growing it.
constexpr std::size_t kSignalBytes = 120;
constexpr std::size_t kReceptionBytes = 420;
constexpr std::size_t kHourBytes = 260;
constexpr std::size_t kHeadBytes = 2048;

std::size_t expectedPredictionBytes(const Prediction& p) {
  const bool reception = p.circuit.reception.enabled;
  const std::size_t signal = kSignalBytes + (reception ? kReceptionBytes : 0);
  const std::size_t signalsPerHour = static_cast<std::size_t>(userFrequencyCount(p.circuit)) + 1;
  return kHeadBytes + 2 * static_cast<std::size_t>(kHoursPerDay) *
                          (kHourBytes + signalsPerHour * signal + (reception ? signal : 0));
}

// Bytes of one coverage point's arrays, about: 144 figures of the MHz
// arrays, a field strength of a few digits per path, hour and frequency.
constexpr std::size_t kMhzFigureBytes = 19;
constexpr std::size_t kFieldStrengthBytes = 4;

std::size_t expectedPointBytes(int userFreqCount) {
  const std::size_t perPathAndHour = 3 * kMhzFigureBytes +
                                     static_cast<std::size_t>(userFreqCount) * kFieldStrengthBytes;
  return 2 * static_cast<std::size_t>(kHoursPerDay) * perPathAndHour;
}

}  // namespace

std::string formatCircuitJson(const Circuit& circuit, const CircuitInput& input) {
  std::string text;
  JsonWriter w(text);
  writeCircuit(w, circuit, input);
  return text;
}

std::string formatJson(const Prediction& prediction, const RunSources& sources) {
  std::string text;
  text.reserve(expectedPredictionBytes(prediction));
  JsonWriter w(text);
  w.beginObject();
  w.member("format", "ionhop-prediction-1");
  w.key("circuit");
  writeCircuit(w, prediction.circuit, sources.input);
  w.key("coefficients");
  writeCoefficients(w, sources.coefficients);
  w.key("paths");
  w.beginArray();
  for (const PathResult& p : prediction.paths) writePath(w, p, prediction.circuit);
  w.endArray();
  w.endObject();
  return text;
}

CoverageJsonWriter::CoverageJsonWriter(const Circuit& circuit, const CoverageGrid& grid,
                                       const RunSources& sources)
    : circuit_(circuit), grid_(grid), sources_(sources) {}

std::string CoverageJsonWriter::begin() const {
  std::string text;
  JsonWriter w(text);
  w.beginObject();
  w.member("format", "ionhop-coverage-json-1");
  w.key("circuit");
  writeCircuit(w, circuit_, sources_.input);
  w.key("coefficients");
  writeCoefficients(w, sources_.coefficients);
  w.key("grid");
  w.beginObject();
  w.member("rows", grid_.rowLatDeg.size());
  w.member("cols", grid_.colLongDeg.size());
  for (const auto& [name, degrees] : {std::pair{"rowLatDeg", &grid_.rowLatDeg},
                                      std::pair{"colLongDeg", &grid_.colLongDeg}}) {
    w.key(name);
    w.beginArray();
    for (const double deg : *degrees) w.value(deg);
    w.endArray();
  }
  w.endObject();
  w.key("frequenciesMhz");
  writeUserFrequencies(w, circuit_);
  w.key("paths");
  w.beginArray();
  for (const char* name : kPathNames) w.value(name);
  w.endArray();
  w.member("hours", kHoursPerDay);
  w.key("pointArrays");
  w.beginArray();
  for (const char* name : {"mufMhz", "fotMhz", "lufMhz", "fieldStrengthDb"}) w.value(name);
  w.endArray();
  // The points follow as the last member, written block by block.
  w.key("points");
  text += '[';
  return text;
}

std::string CoverageJsonWriter::block(const CoverageBlock& block) {
  std::string text;
  const int userFreqCount = userFrequencyCount(circuit_);
  text.reserve(block.points.size() * expectedPointBytes(userFreqCount));
  for (const CoveragePoint& point : block.points) {
    if (pointsWritten_ > 0) text += ',';
    JsonWriter w(text);
    writePoint(w, point, userFreqCount);
    ++pointsWritten_;
  }
  return text;
}

std::string CoverageJsonWriter::end() const { return "]}"; }

std::string circuitKeysJson() {
  static const char* const kKindNames[] = {"wholeNumber", "number", "latitude", "longitude",
                                           "frequency",   "text",   "locator", "choice"};
  Json keys = Json::array();
  for (const CircuitKey& key : circuitKeys()) {
    Json item{{"name", key.name},
              {"key", key.fileKey},
              {"kind", kKindNames[static_cast<int>(key.kind)]},
              {"unit", key.unit}};
    if (!key.choices.empty()) {
      item["choices"] = key.choices;
      item["default"] = key.defaultChoice;
    }
    if (key.receptionOnly) item["receptionOnly"] = true;
    keys.push_back(std::move(item));
  }
  return jsonText(keys);
}

std::string modePresetsJson() {
  Json presets = Json::array();
  for (const ModePreset& preset : modePresets()) {
    presets.push_back(Json{{"name", std::string(preset.name)},
                           {"bandwidthHz", preset.bandwidthHz},
                           {"requiredSnrDbHz", requiredSnrDbHzOf(preset)}});
  }
  return jsonText(presets);
}

}  // namespace ionhop
