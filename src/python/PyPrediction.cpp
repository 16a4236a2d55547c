// ionhop.predict and ionhop.Prediction: a point-to-point prediction of the
// library as NumPy arrays, with its report and JSON document.

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "PyArrays.h"
#include "PyFields.h"
#include "PyModule.h"

namespace ionhop::python {
namespace {

constexpr int kPaths = 2;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

py::array readOnly(py::array filled) {
  makeReadOnly(filled);
  return filled;
}

// Calls visit(frequency result, element index) for every path, hour and
// column of the prediction, in the arrays' order ("columns" is 1 + the user
// frequencies: 0 at the MUF, n at user frequency n).
template <typename Visit>
void forEachFrequency(const Prediction& pr, Visit visit) {
  const py::ssize_t columns = 1 + userFrequencyCount(pr.circuit);
  for (int path = 0; path < kPaths; ++path) {
    for (int h = 0; h < kHoursPerDay; ++h) {
      const HourResult& hour = pr.paths[path].hours[h];
      for (py::ssize_t k = 0; k < columns; ++k) {
        visit(k == 0 ? hour.atMuf : hour.frequencies[static_cast<std::size_t>(k - 1)],
              (path * kHoursPerDay + h) * columns + k);
      }
    }
  }
}

// How an attribute's array is made of the prediction: one of these, made for
// the attribute's accessor kOf, whose argument gives the shape and whose
// result the dtype. Each is one loop with kOf inlined.
using MakeArray = py::array (*)(const Prediction&);

// kOf(PathResult): double, float64 (2,) [path]; std::array<double, 2>,
// float64 (2, 2) [path, site].
template <auto kOf>
py::array perPath(const Prediction& pr) {
  using Value = decltype(kOf(pr.paths[0]));
  if constexpr (std::is_same_v<Value, double>) {
    auto a = newArray<double>({kPaths});
    for (int path = 0; path < kPaths; ++path) a.mutable_data()[path] = kOf(pr.paths[path]);
    return readOnly(a);
  } else {
    auto a = newArray<double>({kPaths, 2});
    for (int path = 0; path < kPaths; ++path) {
      const Value ends = kOf(pr.paths[path]);
      std::copy(ends.begin(), ends.end(), a.mutable_data() + path * 2);
    }
    return readOnly(a);
  }
}

// kOf(HourResult): double, float64 (2, 24) [path, hour - 1].
template <auto kOf>
py::array perHour(const Prediction& pr) {
  auto a = newArray<double>({kPaths, kHoursPerDay});
  for (int path = 0; path < kPaths; ++path) {
    for (int h = 0; h < kHoursPerDay; ++h)
      a.mutable_data()[path * kHoursPerDay + h] = kOf(pr.paths[path].hours[h]);
  }
  return readOnly(a);
}

// kOf(FrequencyResult): double, float64; std::int16_t, int16; std::string,
// unicode "<U4"; shape (2, 24, columns) [path, hour - 1, column].
template <auto kOf>
py::array perFrequency(const Prediction& pr) {
  using Value = decltype(kOf(pr.paths[0].hours[0].atMuf));
  const std::vector<py::ssize_t> shape{kPaths, kHoursPerDay, 1 + userFrequencyCount(pr.circuit)};
  if constexpr (std::is_same_v<Value, std::string>) {
    py::array a = newModeArray(shape);
    forEachFrequency(pr,
                     [&](const FrequencyResult& f, py::ssize_t at) { setModeText(a, at, kOf(f)); });
    return readOnly(a);
  } else {
    auto a = newArray<Value>(shape);
    Value* data = a.mutable_data();
    forEachFrequency(pr, [&](const FrequencyResult& f, py::ssize_t at) { data[at] = kOf(f); });
    return readOnly(a);
  }
}

// kOf(Prediction): std::vector<double>, float64 (n,).
template <auto kOf>
py::array ofPrediction(const Prediction& pr) {
  const std::vector<double> values = kOf(pr);
  auto a = newArray<double>({static_cast<py::ssize_t>(values.size())});
  std::copy(values.begin(), values.end(), a.mutable_data());
  return readOnly(a);
}

using PredictionField = Field<MakeArray>;

// A value of the mode that carries the frequency; NaN where none does.
double ofCarrier(const FrequencyResult& f, double value) {
  return f.layer != Layer::kNone ? value : kNone;
}

// A reception figure; NaN where the prediction computed none.
double ofReception(const FrequencyResult& f, double value) {
  return f.reception.computed ? value : kNone;
}

std::string modeText(const FrequencyResult& result) {
  if (result.layer == Layer::kNone) return std::string();
  return std::to_string(result.hopCount) + static_cast<char>(result.layer);
}

// The attributes of ionhop.Prediction, in the order of its documentation.
const PredictionField kPredictionFields[] = {
    {"muf_mhz", "MHz", "Maximum usable frequency, MHz; float64, shape (2, 24): [path, hour - 1].",
     &perHour<[](const HourResult& h) { return h.mufMhz; }>},
    {"fot_mhz", "MHz", "Frequency of optimum traffic, MHz; float64, shape (2, 24).",
     &perHour<[](const HourResult& h) { return h.fotMhz; }>},
    {"luf_mhz", "MHz", "Lowest usable frequency, MHz; float64, shape (2, 24).",
     &perHour<[](const HourResult& h) { return h.lufMhz; }>},
    {"upper_limit_mhz", "MHz", "Upper limit frequency, MHz; float64, shape (2, 24).",
     &perHour<[](const HourResult& h) { return h.upperLimitMhz; }>},
    {"e_muf_mhz", "MHz", "E-layer MUF of the path, MHz (0 beyond 4000 km); float64, shape (2, 24).",
     &perHour<[](const HourResult& h) { return h.eMufMhz; }>},
    {"field_strength_db", "dB above 1 uV/m",
     "Field strength, dB above 1 uV/m (below -40: no signal); int16, shape "
     "(2, 24, 1 + frequencies): [path, hour - 1, 0 at the MUF or n for user "
     "frequency n].",
     &perFrequency<[](const FrequencyResult& f) { return f.fieldStrengthDb; }>},
    {"elevation_deg", "degrees",
     "Elevation angle of the hops of the mode that carries the signal, degrees "
     "(may be below 0); NaN where no mode carries it; float64, shape "
     "(2, 24, 1 + frequencies).",
     &perFrequency<[](const FrequencyResult& f) { return ofCarrier(f, f.elevationDeg); }>},
    {"tx_gain_dbi", "dBi",
     "Gain of the transmitting antenna toward the mode that carries the signal "
     "(its elevation, the path's bearing at site 1 off the beam), dBi, as the "
     "field strength includes it; NaN where no mode carries it; float64, shape "
     "(2, 24, 1 + frequencies).",
     &perFrequency<[](const FrequencyResult& f) { return ofCarrier(f, f.txGainDbi); }>},
    {"rx_gain_dbi", "dBi",
     "Gain of the receiving antenna toward that mode (the path's bearing at "
     "site 2 off the beam), dBi; NaN where no mode carries it; float64, shape "
     "(2, 24, 1 + frequencies).",
     &perFrequency<[](const FrequencyResult& f) { return ofCarrier(f, f.rxGainDbi); }>},
    {"mode", "",
     "Propagation mode: hop count and layer ('1F', '2E'), '' where none carries "
     "the signal; unicode, shape (2, 24, 1 + frequencies).",
     &perFrequency<&modeText>},
    {"signal_dbw", "dBW",
     "Median available signal power at site 2, dBW (the median field before "
     "rounding, the receiving antenna's gain); float64, shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) { return ofReception(f, f.reception.signalDbw); }>},
    {"noise_dbw", "dBW/Hz",
     "Median total noise at site 2 in 1 Hz, dBW/Hz (P.372: atmospheric, man-made "
     "and galactic, power sum); float64, shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.noiseDbwHz);
     }>},
    {"atmospheric_noise_dbw", "dBW/Hz",
     "Atmospheric noise in 1 Hz, dBW/Hz; shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.atmosphericNoiseDbwHz);
     }>},
    {"man_made_noise_dbw", "dBW/Hz",
     "Man-made noise in 1 Hz, dBW/Hz ([Noise]); shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.manMadeNoiseDbwHz);
     }>},
    {"galactic_noise_dbw", "dBW/Hz",
     "Galactic noise in 1 Hz, dBW/Hz; NaN where the ionosphere screens it (at or "
     "below foF2 at site 2); shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) {
       const double galactic = f.reception.galacticNoiseDbwHz;  // -infinity when screened
       return ofReception(f, std::isfinite(galactic) ? galactic : kNone);
     }>},
    {"snr_db", "dB-Hz",
     "Median signal-to-noise ratio, dB-Hz (in a bandwidth b: minus 10 log10 b); "
     "float64, shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) { return ofReception(f, f.reception.snrDbHz); }>},
    {"snr_lower_db", "dB", "SNR exceeded on 90 % of the days = snr_db - snr_lower_db, dB.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.snrLowerDb);
     }>},
    {"snr_upper_db", "dB", "SNR exceeded on 10 % of the days = snr_db + snr_upper_db, dB.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.snrUpperDb);
     }>},
    {"reliability", "0..1",
     "P.533 basic circuit reliability, 0..1: the fraction of the days the SNR "
     "reaches [RequiredSNR] ([Mode]'s); 0 where no mode carries the frequency; "
     "float64, shape as field_strength_db.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.reliability);
     }>},
    {"reliability_normal", "0..1",
     "The same from a normal distribution of the SNR (decile / 1.28), 0..1.",
     &perFrequency<[](const FrequencyResult& f) {
       return ofReception(f, f.reception.reliabilityNormal);
     }>},
    {"best_freq_mhz", "MHz",
     "Frequency of highest reliability among the user frequencies and the FOT, "
     "MHz; float64, shape (2, 24).",
     &perHour<[](const HourResult& h) {
       return h.reception.atFot.computed ? h.reception.bestFreqMhz : kNone;
     }>},
    {"lowest_reliable_freq_mhz", "MHz",
     "Lowest frequency (0.1 MHz steps from 2 MHz to the upper limit) whose "
     "reliability reaches [RequiredReliability], MHz; NaN where none does; "
     "float64, shape (2, 24).",
     &perHour<[](const HourResult& h) {
       const double lowest = h.reception.lowestReliableFreqMhz;  // 0 when none
       // In brackets: a bare ">" would end the template argument.
       return (h.reception.atFot.computed && lowest > 0.0) ? lowest : kNone;
     }>},
    {"distance_km", "km", "Great-circle path length, km; float64, shape (2,): [path].",
     &perPath<[](const PathResult& p) { return p.distanceKm; }>},
    {"azimuth_deg", "degrees",
     "Bearings along the path, degrees from north, 0..360; float64, shape "
     "(2, 2): [path, 0 at site 1 toward site 2 / 1 at site 2 toward site 1].",
     &perPath<[](const PathResult& p) {
       return std::array<double, 2>{p.azimuth1Deg, p.azimuth2Deg};
     }>},
    {"frequencies_mhz", "MHz", "User frequencies, MHz; float64, shape (frequencies,).",
     &ofPrediction<[](const Prediction& p) { return userFrequenciesMhz(p.circuit); }>},
};

// The library's prediction, what it was made from, and its arrays
// (arrays[i] for kPredictionFields[i]).
struct PyPrediction {
  Prediction prediction;
  CircuitInput input;
  Coefficients coefficients;
  py::object circuit;  // the ionhop.Circuit it was made for
  std::vector<py::array> arrays;
};

void fillArrays(PyPrediction& p) {
  for (const PredictionField& field : kPredictionFields)
    p.arrays.push_back(field.value(p.prediction));
}

PyPrediction predictCircuit(const py::object& circuitObject, const py::object& coefficientsObject) {
  const PyCircuit& circuit = circuitArgument(circuitObject, "predict");
  const PyCoefficients& coefficients = coefficientsArgument(coefficientsObject, "predict");
  PyPrediction p;
  {
    py::gil_scoped_release unlocked;
    p.prediction = predict(circuit.circuit, coefficients.coefficients);
  }
  p.input = circuit.circuit;
  p.coefficients = coefficients.coefficients;
  p.circuit = circuitObject;
  fillArrays(p);
  return p;
}

}  // namespace

void registerPrediction(py::module_& m) {
  py::class_<PyPrediction> prediction(m, "Prediction", R"doc(
A point-to-point prediction: for the short (path index 0) and the long (1)
great-circle path and every UTC hour 1..24 (hour index 0..23), the MUF, FOT,
LUF and upper limit, and the field strength, mode and elevation at the MUF
(frequency index 0) and at each user frequency (index 1..). The arrays are
read-only NumPy arrays. Made by ionhop.predict.
)doc");
  prediction.def_readonly("circuit", &PyPrediction::circuit, "The ionhop.Circuit predicted.");
  defineFields(prediction, std::span<const PredictionField>(kPredictionFields));
  prediction
      .def(
          "report", [](const PyPrediction& p) { return textOf(formatReport(p.prediction)); },
          "The report, the command line's report file of this circuit: "
          "report().encode('utf-8', 'surrogateescape') is that file byte for byte.")
      .def(
          "to_json",
          [](const PyPrediction& p) {
            return textOf(formatJson(p.prediction, RunSources{p.input, p.coefficients}));
          },
          "The prediction as a JSON document (text): circuit as read and as completed, "
          "coefficient file and checksum, and both paths.");

  m.def(
      "_predict_seconds",
      [](const PyCircuit& circuit, const PyCoefficients& coefficients, int repeat) {
        if (repeat < 1)
          throw py::value_error("repeat " + std::to_string(repeat) + ": give 1 or more");
        py::gil_scoped_release unlocked;
        const auto start = std::chrono::steady_clock::now();
        // The library is a separate translation unit: no call is optimised away.
        for (int i = 0; i < repeat; ++i) predict(circuit.circuit, coefficients.coefficients);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        return spent.count() / repeat;
      },
      py::arg("circuit"), py::arg("coefficients"), py::arg("repeat"),
      "Benchmark aid: mean wall time, seconds, of the library's predict alone for this "
      "circuit (no arrays made), over repeat calls.");

  m.def("predict", &predictCircuit, py::arg("circuit"), py::arg("coefficients"), R"doc(
Predicts a circuit: both great-circle paths, all 24 UTC hours.

circuit: ionhop.Circuit; coefficients: ionhop.Coefficients. Returns an
ionhop.Prediction. The sites are taken as given (in map mode too). Runs
without holding the GIL.
)doc");
}

}  // namespace ionhop::python
