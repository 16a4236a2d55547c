// ionhop.predict and ionhop.Prediction: a point-to-point prediction of the
// library as NumPy arrays, with its report and JSON document.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "PyArrays.h"
#include "PyModule.h"

namespace ionhop::python {
namespace {

constexpr int kPaths = 2;

// The library's prediction, what it was made from, and its arrays.
struct PyPrediction {
  Prediction prediction;
  CircuitInput input;
  Coefficients coefficients;
  py::object circuit;  // the ionhop.Circuit it was made for
  py::array mufMhz, fotMhz, lufMhz, upperLimitMhz, eMufMhz;
  py::array fieldStrengthDb, elevationDeg, mode, txGainDbi, rxGainDbi;
  py::array distanceKm, azimuthDeg, frequenciesMhz;
};

std::string modeText(const FrequencyResult& result) {
  if (result.layer == Layer::kNone) return std::string();
  return std::to_string(result.hopCount) + static_cast<char>(result.layer);
}

void fillArrays(PyPrediction& p) {
  const Prediction& pr = p.prediction;
  const int userCount = userFrequencyCount(pr.circuit);
  const py::ssize_t columns = 1 + userCount;

  auto muf = newArray<double>({kPaths, kHoursPerDay});
  auto fot = newArray<double>({kPaths, kHoursPerDay});
  auto luf = newArray<double>({kPaths, kHoursPerDay});
  auto upper = newArray<double>({kPaths, kHoursPerDay});
  auto eMuf = newArray<double>({kPaths, kHoursPerDay});
  auto field = newArray<std::int16_t>({kPaths, kHoursPerDay, columns});
  auto elevation = newArray<double>({kPaths, kHoursPerDay, columns});
  auto txGain = newArray<double>({kPaths, kHoursPerDay, columns});
  auto rxGain = newArray<double>({kPaths, kHoursPerDay, columns});
  py::array modes = newModeArray({kPaths, kHoursPerDay, columns});
  auto distance = newArray<double>({kPaths});
  auto azimuth = newArray<double>({kPaths, 2});
  auto frequencies = newArray<double>({userCount});

  double* mufData = muf.mutable_data();
  double* fotData = fot.mutable_data();
  double* lufData = luf.mutable_data();
  double* upperData = upper.mutable_data();
  double* eMufData = eMuf.mutable_data();
  std::int16_t* fieldData = field.mutable_data();
  double* elevationData = elevation.mutable_data();
  double* txGainData = txGain.mutable_data();
  double* rxGainData = rxGain.mutable_data();
  for (int path = 0; path < kPaths; ++path) {
    const PathResult& pathResult = pr.paths[path];
    distance.mutable_data()[path] = pathResult.distanceKm;
    azimuth.mutable_data()[path * 2] = pathResult.azimuth1Deg;
    azimuth.mutable_data()[path * 2 + 1] = pathResult.azimuth2Deg;
    for (int h = 0; h < kHoursPerDay; ++h) {
      const HourResult& hour = pathResult.hours[h];
      const py::ssize_t at = path * kHoursPerDay + h;
      mufData[at] = hour.mufMhz;
      fotData[at] = hour.fotMhz;
      lufData[at] = hour.lufMhz;
      upperData[at] = hour.upperLimitMhz;
      eMufData[at] = hour.eMufMhz;
      for (py::ssize_t k = 0; k < columns; ++k) {
        const FrequencyResult& f = k == 0 ? hour.atMuf : hour.frequencies[k - 1];
        const py::ssize_t cell = at * columns + k;
        fieldData[cell] = f.fieldStrengthDb;
        const bool carried = f.layer != Layer::kNone;
        constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
        elevationData[cell] = carried ? f.elevationDeg : kNone;
        txGainData[cell] = carried ? f.txGainDbi : kNone;
        rxGainData[cell] = carried ? f.rxGainDbi : kNone;
        if (carried) setModeText(modes, cell, modeText(f));
      }
    }
  }
  const std::vector<double> mhz = userFrequenciesMhz(pr.circuit);
  std::copy(mhz.begin(), mhz.end(), frequencies.mutable_data());

  p.mufMhz = muf;
  p.fotMhz = fot;
  p.lufMhz = luf;
  p.upperLimitMhz = upper;
  p.eMufMhz = eMuf;
  p.fieldStrengthDb = field;
  p.elevationDeg = elevation;
  p.mode = modes;
  p.txGainDbi = txGain;
  p.rxGainDbi = rxGain;
  p.distanceKm = distance;
  p.azimuthDeg = azimuth;
  p.frequenciesMhz = frequencies;
  for (py::array* a :
       {&p.mufMhz, &p.fotMhz, &p.lufMhz, &p.upperLimitMhz, &p.eMufMhz, &p.fieldStrengthDb,
        &p.elevationDeg, &p.mode, &p.txGainDbi, &p.rxGainDbi, &p.distanceKm, &p.azimuthDeg, &p.frequenciesMhz}) {
    makeReadOnly(*a);
  }
}

PyPrediction predictCircuit(const py::object& circuitObject, const py::object& coefficientsObject) {
  const PyCircuit& circuit = circuitArgument(circuitObject, "predict");
  const PyCoefficients& coefficients = coefficientsArgument(coefficientsObject, "predict");
  PyPrediction p;
  {
    py::gil_scoped_release unlocked;
    p.prediction = predict(circuit.circuit, coefficients.coefficients);
  }
  p.input = circuit.input;
  p.coefficients = coefficients.coefficients;
  p.circuit = circuitObject;
  fillArrays(p);
  return p;
}

}  // namespace

void registerPrediction(py::module_& m) {
  py::class_<PyPrediction>(m, "Prediction", R"doc(
A point-to-point prediction: for the short (path index 0) and the long (1)
great-circle path and every UTC hour 1..24 (hour index 0..23), the MUF, FOT,
LUF and upper limit, and the field strength, mode and elevation at the MUF
(frequency index 0) and at each user frequency (index 1..). The arrays are
read-only NumPy arrays. Made by ionhop.predict.
)doc")
      .def_readonly("circuit", &PyPrediction::circuit, "The ionhop.Circuit predicted.")
      .def_readonly("muf_mhz", &PyPrediction::mufMhz,
                    "Maximum usable frequency, MHz; float64, shape (2, 24): [path, hour - 1].")
      .def_readonly("fot_mhz", &PyPrediction::fotMhz,
                    "Frequency of optimum traffic, MHz; float64, shape (2, 24).")
      .def_readonly("luf_mhz", &PyPrediction::lufMhz,
                    "Lowest usable frequency, MHz; float64, shape (2, 24).")
      .def_readonly("upper_limit_mhz", &PyPrediction::upperLimitMhz,
                    "Upper limit frequency, MHz; float64, shape (2, 24).")
      .def_readonly("e_muf_mhz", &PyPrediction::eMufMhz,
                    "E-layer MUF of the path, MHz (0 beyond 4000 km); float64, shape (2, 24).")
      .def_readonly("field_strength_db", &PyPrediction::fieldStrengthDb,
                    "Field strength, dB above 1 uV/m (below -40: no signal); int16, shape "
                    "(2, 24, 1 + frequencies): [path, hour - 1, 0 at the MUF or n for user "
                    "frequency n].")
      .def_readonly("elevation_deg", &PyPrediction::elevationDeg,
                    "Elevation angle of the hops of the mode that carries the signal, degrees "
                    "(may be below 0); NaN where no mode carries it; float64, shape "
                    "(2, 24, 1 + frequencies).")
      .def_readonly("tx_gain_dbi", &PyPrediction::txGainDbi,
                    "Gain of the transmitting antenna toward the mode that carries the signal "
                    "(its elevation, the path's bearing at site 1 off the beam), dBi, as the "
                    "field strength includes it; NaN where no mode carries it; float64, shape "
                    "(2, 24, 1 + frequencies).")
      .def_readonly("rx_gain_dbi", &PyPrediction::rxGainDbi,
                    "Gain of the receiving antenna toward that mode (the path's bearing at "
                    "site 2 off the beam), dBi; NaN where no mode carries it; float64, shape "
                    "(2, 24, 1 + frequencies).")
      .def_readonly("mode", &PyPrediction::mode,
                    "Propagation mode: hop count and layer ('1F', '2E'), '' where none carries "
                    "the signal; unicode, shape (2, 24, 1 + frequencies).")
      .def_readonly("distance_km", &PyPrediction::distanceKm,
                    "Great-circle path length, km; float64, shape (2,): [path].")
      .def_readonly("azimuth_deg", &PyPrediction::azimuthDeg,
                    "Bearings along the path, degrees from north, 0..360; float64, shape "
                    "(2, 2): [path, 0 at site 1 toward site 2 / 1 at site 2 toward site 1].")
      .def_readonly("frequencies_mhz", &PyPrediction::frequenciesMhz,
                    "User frequencies, MHz; float64, shape (frequencies,).")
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
