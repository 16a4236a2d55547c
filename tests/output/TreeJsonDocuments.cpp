// The prediction and coverage JSON documents as the library wrote them
// before it wrote them member by member: a tree of the JSON library's values,
// then its text. Kept as the measure of the bytes the writer must give
// (JsonBytesTest.cpp); a change of a document changes both.
#include "output/TreeJsonDocuments.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "fieldstrength/SiteAntennaGain.h"
#include "ionhop/Antenna.h"
#include "ionhop/CircuitKeys.h"
#include "ionhop/Reliability.h"
#include "output/JsonText.h"
#include "output/ModeText.h"
#include "state/Constants.h"

namespace ionhop::test {
namespace {

using Json = nlohmann::ordered_json;

// Names of the paths as the documents give them.
const char* const kPathNames[2] = {"short", "long"};

Json site(double latDeg, double longDeg) {
  return Json{{"latDeg", latDeg}, {"longDeg", longDeg}};
}

Json userFrequencies(const Circuit& c) {
  Json list = Json::array();
  for (const double mhz : userFrequenciesMhz(c)) list.push_back(mhz);
  return list;
}

// The circuit as read: every key of the table that the object holds, at its
// place ("site1.latDeg"; "frequenciesMhz[]" one item per key), in the table's order.
Json circuitAsRead(const CircuitInput& in) {
  Json j = Json::object();
  for (const CircuitKey& key : circuitKeys()) {
    std::string path = key.asReadJson;
    if (path.empty()) continue;
    Json value = std::visit(
        [](const auto& v) -> Json {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
            return nullptr;
          else
            return v;
        },
        circuitKeyValue(in, key));
    Json* place = &j;
    for (std::size_t dot; (dot = path.find('.')) != std::string::npos; path.erase(0, dot + 1))
      place = &(*place)[path.substr(0, dot)];
    const std::string kArrayMark = "[]";
    if (path.size() > kArrayMark.size() && path.ends_with(kArrayMark)) {
      Json& list = (*place)[path.substr(0, path.size() - kArrayMark.size())];
      if (list.is_null()) list = Json::array();
      list.push_back(std::move(value));
    } else {
      (*place)[path] = std::move(value);
    }
  }
  // The method is named when it is not the defined one, so that a defined
  // prediction's document stays as it always was.
  if (in.method != PathMethod::kDefined) j["method"] = pathMethodName(in.method);
  return j;
}

Json receptionSettingsJson(const ReceptionSettings& s) {
  Json noise = s.noiseLevelGiven ? Json(s.noiseLevelDbwHz)
                                 : Json(std::string(noiseEnvironmentName(s.noiseEnvironment)));
  return Json{{"noise", noise},
              {"manMadeNoiseAt3MhzDbwHz", manMadeLevelAt3MhzDbwHz(manMadeNoiseLineOf(s))},
              {"mode", s.modeName},
              {"requiredSnrDbHz", s.requiredSnrDbHz},
              {"bandwidthHz", s.bandwidthHz},
              {"requiredReliability", s.requiredReliability},
              {"addedRxGainDb", s.rxGainDbi},
              {"reliabilityMethod", "P.533 basic circuit reliability"}};
}

// Whether a circuit has an antenna other than the isotrope at either end: only
// then do the documents hold the antennas, their cuts and their gains, so that
// a circuit without antennas writes what it always wrote.
bool withAntennas(const Circuit& c) {
  return hasTypedAntenna(c.txAntenna) || hasTypedAntenna(c.rxAntenna);
}

// A site's antenna: its type, and for a wire antenna its height and ground;
// the beam's bearing, null when it looks toward the other site.
Json antennaJson(const Antenna& a, const std::optional<double>& beamDeg) {
  Json j{{"type", antennaTypeName(a.type)}};
  const bool wire = a.type != AntennaType::kIsotropic && a.type != AntennaType::kPattern;
  j["heightM"] = wire && a.type != AntennaType::kVertical ? Json(a.heightM) : Json(nullptr);
  j["ground"] = wire ? Json(groundTypeName(a.ground)) : Json(nullptr);
  j["beamDeg"] = beamDeg ? Json(*beamDeg) : Json(nullptr);
  return j;
}

Json circuitJson(const Circuit& c, const CircuitInput& input) {
  Json j{{"txName", c.txName},
         {"rxName", c.rxName},
         {"month", c.month},
         {"year", c.year},
         {"site1", site(c.lat1, c.long1)},
         {"site2", site(c.lat2, c.long2)},
         {"ssn", c.sunspotNumber},
         {"flux", c.solarFlux},
         {"powerW", c.powerKw * kWattsPerKw},
         {"gainDbi", c.gainDbi},
         {"percent", c.percentOfTime},
         {"minAngleDeg", c.minAngleDeg},
         {"signalUnits", reportsDecibels(c) ? "dB" : "S"},
         {"output", isMapMode(c) ? "Map" : "Normal"},
         {"grid", Json{{"rows", c.gridLatCount}, {"cols", c.gridLongCount}}},
         {"frequenciesMhz", userFrequencies(c)},
         {"asRead", circuitAsRead(input)}};
  // The method that made the prediction, when it is not the defined one.
  if (c.method != PathMethod::kDefined) j["method"] = pathMethodName(c.method);
  if (withAntennas(c)) {
    j["txAntenna"] = antennaJson(c.txAntenna, c.txBeamDeg);
    j["rxAntenna"] = antennaJson(c.rxAntenna, c.rxBeamDeg);
  }
  if (c.reception.enabled) j["reception"] = receptionSettingsJson(c.reception);
  return j;
}

Json coefficientsJson(const Coefficients& k) {
  return Json{{"file", k.file}, {"sha256", k.sha256}};
}

// A figure that may be minus infinity (a screened noise source): null then.
Json finiteOrNull(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

// The reception members of one frequency, added to its object j.
void addReception(Json& j, const Reception& r) {
  if (!r.computed) return;
  j["signalDbw"] = r.signalDbw;
  j["noiseDbwHz"] = r.noiseDbwHz;
  j["noiseComponentsDbwHz"] = Json{{"atmospheric", r.atmosphericNoiseDbwHz},
                                   {"manMade", r.manMadeNoiseDbwHz},
                                   {"galactic", finiteOrNull(r.galacticNoiseDbwHz)}};
  j["snrDbHz"] = r.snrDbHz;
  j["snrLowerDb"] = r.snrLowerDb;
  j["snrUpperDb"] = r.snrUpperDb;
  j["reliability"] = r.reliability;
  j["reliabilityNormal"] = r.reliabilityNormal;
}

// The signal at one frequency: the mode and its elevation null when none;
// with antennas their gains toward the mode, null when none.
Json signal(const FrequencyResult& r, bool withFrequency, bool antennas) {
  Json j = Json::object();
  if (withFrequency) j["freqMhz"] = r.freqMhz;
  j["fieldStrengthDb"] = r.fieldStrengthDb;
  const bool carried = r.layer != Layer::kNone;
  j["mode"] = carried ? Json(modeText(r)) : Json(nullptr);
  j["elevationDeg"] = carried ? Json(r.elevationDeg) : Json(nullptr);
  if (antennas) {
    j["txGainDbi"] = carried ? Json(r.txGainDbi) : Json(nullptr);
    j["rxGainDbi"] = carried ? Json(r.rxGainDbi) : Json(nullptr);
  }
  addReception(j, r.reception);
  return j;
}

Json hourJson(const HourResult& h, bool antennas) {
  Json freqs = Json::array();
  for (const FrequencyResult& r : h.frequencies) freqs.push_back(signal(r, true, antennas));
  Json j{{"utcHour", h.utcHour},
         {"lufMhz", h.lufMhz},
         {"mufMhz", h.mufMhz},
         {"fotMhz", h.fotMhz},
         {"upperLimitMhz", h.upperLimitMhz},
         {"eMufMhz", h.eMufMhz},
         {"m3000F2", h.m3000F2},
         {"atMuf", signal(h.atMuf, false, antennas)},
         {"frequencies", freqs}};
  const HourReception& r = h.reception;
  if (r.atFot.computed) {
    Json atFot = Json::object();
    addReception(atFot, r.atFot);
    j["atFot"] = atFot;
    j["bestFreqMhz"] = r.bestFreqMhz;
    j["bestReliability"] = r.bestReliability;
    j["lowestReliableFreqMhz"] = r.lowestReliableFreqMhz > 0.0 ? Json(r.lowestReliableFreqMhz) : Json(nullptr);
  }
  return j;
}

// Cut gains are for drawing: to 0.01 dB.
double centiDb(double db) { return std::round(db * 100.0) / 100.0; }

// A typed antenna's elevation cuts toward the other site along the path, one
// per user frequency; null for an isotrope.
Json antennaCutJson(const Antenna& antenna, double pathBearingDeg, bool longPath,
                    const std::optional<double>& beamDeg, const Circuit& c) {
  if (!hasTypedAntenna(antenna)) return nullptr;
  const double offBeamDeg = rayOffBeamDeg(pathBearingDeg, longPath, beamDeg);
  Json cuts = Json::array();
  for (int k = 2; k <= c.freqCount; ++k) {
    Json gains = Json::array();
    if (c.freqMhz[k] > 0.0)
      for (double g : antennaElevationCutDbi(antenna, offBeamDeg, c.freqMhz[k]))
        gains.push_back(centiDb(g));
    cuts.push_back(gains);
  }
  return Json{{"offBeamDeg", offBeamDeg}, {"gainsDbi", cuts}};
}

Json pathJson(const PathResult& p, const Circuit& c) {
  const bool antennas = withAntennas(c);
  Json hours = Json::array();
  for (const HourResult& h : p.hours) hours.push_back(hourJson(h, antennas));
  Json j{{"path", kPathNames[static_cast<int>(p.kind)]},
         {"distanceKm", p.distanceKm},
         {"azimuth1Deg", p.azimuth1Deg},
         {"azimuth2Deg", p.azimuth2Deg},
         {"eHopCount", p.eHopCount},
         {"fHopCount", p.fHopCount},
         {"eHopKm", p.eHopKm},
         {"fHopKm", p.fHopKm}};
  if (antennas) {
    const bool longPath = p.kind == PathKind::kLong;
    j["antennaCuts"] =
        Json{{"tx", antennaCutJson(c.txAntenna, p.azimuth1Deg, longPath, c.txBeamDeg, c)},
             {"rx", antennaCutJson(c.rxAntenna, p.azimuth2Deg, longPath, c.rxBeamDeg, c)}};
  }
  j["hours"] = std::move(hours);
  return j;
}

// One grid point as four flat arrays: MUF, FOT and LUF indexed
// [path x 24 + hour - 1], the field strengths [(path x 24 + hour - 1) x F + f].
Json pointJson(const CoveragePoint& point, int userFreqCount) {
  Json muf = Json::array(), fot = Json::array(), luf = Json::array(), field = Json::array();
  for (std::size_t p = 0; p < 2; ++p) {
    for (std::size_t h = 0; h < static_cast<std::size_t>(kHoursPerDay); ++h) {
      muf.push_back(point.mufMhz[p][h]);
      fot.push_back(point.fotMhz[p][h]);
      luf.push_back(point.lufMhz[p][h]);
      for (int f = 0; f < userFreqCount; ++f)
        field.push_back(point.fieldStrengthDb[p][h][static_cast<std::size_t>(f)]);
    }
  }
  return Json::array({muf, fot, luf, field});
}

}  // namespace

std::string treeFormatJson(const Prediction& prediction, const RunSources& sources) {
  Json paths = Json::array();
  for (const PathResult& p : prediction.paths) paths.push_back(pathJson(p, prediction.circuit));
  const Json doc{{"format", "ionhop-prediction-1"},
                 {"circuit", circuitJson(prediction.circuit, sources.input)},
                 {"coefficients", coefficientsJson(sources.coefficients)},
                 {"paths", paths}};
  return jsonText(doc);
}

std::string treeCoverageJson(const Circuit& circuit, const CoverageGrid& grid,
                             const RunSources& sources, const std::vector<CoveragePoint>& points) {
  const Json head{{"format", "ionhop-coverage-json-1"},
                  {"circuit", circuitJson(circuit, sources.input)},
                  {"coefficients", coefficientsJson(sources.coefficients)},
                  {"grid", Json{{"rows", grid.rowLatDeg.size()},
                                {"cols", grid.colLongDeg.size()},
                                {"rowLatDeg", grid.rowLatDeg},
                                {"colLongDeg", grid.colLongDeg}}},
                  {"frequenciesMhz", userFrequencies(circuit)},
                  {"paths", Json::array({kPathNames[0], kPathNames[1]})},
                  {"hours", kHoursPerDay},
                  {"pointArrays", Json::array({"mufMhz", "fotMhz", "lufMhz", "fieldStrengthDb"})}};
  std::string text = jsonText(head);
  text.pop_back();
  text += ",\"points\":[";
  const int userFreqCount = userFrequencyCount(circuit);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) text += ',';
    text += jsonText(pointJson(points[i], userFreqCount));
  }
  return text + "]}";
}

}  // namespace ionhop::test
