// The CSV table of a prediction: one row per path, hour and frequency.
#include <charconv>
#include <cmath>
#include <string>

#include "ionhop/Circuit.h"
#include "ionhop/Format.h"
#include "output/ModeText.h"

namespace ionhop {
namespace {

const char* const kHeader =
    "path,utcHour,frequency,freqMhz,lufMhz,mufMhz,fotMhz,upperLimitMhz,fieldStrengthDb,mode,"
    "elevationDeg";
// The columns a circuit with a typed antenna at either end adds: the gains
// toward each mode, as in the JSON.
const char* const kAntennaHeader = ",txGainDbi,rxGainDbi";
// The columns a prediction with reception adds.
const char* const kReceptionHeader =
    ",signalDbw,noiseDbwHz,atmosphericNoiseDbwHz,manMadeNoiseDbwHz,galacticNoiseDbwHz,snrDbHz,"
    "snrLowerDb,snrUpperDb,reliability,reliabilityNormal,bestFreqMhz,lowestReliableFreqMhz";

const char* const kPathNames[2] = {"short", "long"};

// The shortest text that reads back as the same double.
void appendDouble(std::string& out, double x) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, r.ptr);
}

void appendRow(std::string& out, const PathResult& path, const HourResult& hour,
               const std::string& frequency, const FrequencyResult& r, bool withAntennas,
               bool withReception) {
  out += kPathNames[static_cast<int>(path.kind)];
  out += ',';
  out += std::to_string(hour.utcHour);
  out += ',';
  out += frequency;
  for (const double x :
       {r.freqMhz, hour.lufMhz, hour.mufMhz, hour.fotMhz, hour.upperLimitMhz}) {
    out += ',';
    appendDouble(out, x);
  }
  out += ',';
  out += std::to_string(r.fieldStrengthDb);
  out += ',';
  out += modeText(r);
  out += ',';
  if (r.layer != Layer::kNone) appendDouble(out, r.elevationDeg);
  if (withAntennas) {
    for (const double gainDbi : {r.txGainDbi, r.rxGainDbi}) {
      out += ',';
      if (r.layer != Layer::kNone) appendDouble(out, gainDbi);
    }
  }
  if (!withReception) {
    out += '\n';
    return;
  }
  // The reception columns: a screened galactic noise, and an hour without a
  // reliable frequency, empty.
  const Reception& q = r.reception;
  for (const double x : {q.signalDbw, q.noiseDbwHz, q.atmosphericNoiseDbwHz, q.manMadeNoiseDbwHz,
                         q.galacticNoiseDbwHz, q.snrDbHz, q.snrLowerDb, q.snrUpperDb, q.reliability,
                         q.reliabilityNormal}) {
    out += ',';
    if (q.computed && std::isfinite(x)) appendDouble(out, x);
  }
  for (const double x : {hour.reception.bestFreqMhz, hour.reception.lowestReliableFreqMhz}) {
    out += ',';
    if (q.computed && x > 0.0) appendDouble(out, x);
  }
  out += '\n';
}

}  // namespace

std::string formatCsv(const Prediction& prediction) {
  const bool withReception = prediction.paths[0].hours[0].atMuf.reception.computed;
  const Circuit& c = prediction.circuit;
  const bool withAntennas = hasTypedAntenna(c.txAntenna) || hasTypedAntenna(c.rxAntenna);
  std::string out = kHeader;
  if (withAntennas) out += kAntennaHeader;
  if (withReception) out += kReceptionHeader;
  out += '\n';
  for (const PathResult& path : prediction.paths) {
    for (const HourResult& hour : path.hours) {
      appendRow(out, path, hour, "muf", hour.atMuf, withAntennas, withReception);
      for (std::size_t k = 0; k < hour.frequencies.size(); ++k)
        appendRow(out, path, hour, std::to_string(k + 1), hour.frequencies[k], withAntennas,
                  withReception);
    }
  }
  return out;
}

}  // namespace ionhop
