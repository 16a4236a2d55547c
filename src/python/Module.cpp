// The extension module `ionhop._ionhop` of the Python package `ionhop`:
// circuits, coefficient files, predictions and coverage sweeps of the
// library as Python objects and NumPy arrays.

#include "PyModule.h"

PYBIND11_MODULE(_ionhop, m) {
  m.doc() = R"doc(
Ionhop: HF sky-wave propagation prediction.

  circuit = ionhop.Circuit(month=6, ssn=100, lat1=51.5, long1=-0.12,
                           lat2=40.71, long2=-74.01, power=1000,
                           frequencies=[7.1, 14.2, 21.2])
  coefficients = ionhop.load_coefficients()
  p = ionhop.predict(circuit, coefficients)
  p.muf_mhz[0]                    # short-path MUF of hours 1..24, MHz
  ionhop.coverage(circuit, coefficients, 90, 180).field_strength_db

Frequencies in MHz, distances in km, angles in degrees, field strengths in dB
above 1 uV/m; path index 0 is the short, 1 the long great-circle path; hour
index h - 1 stands for h:00 UTC.
)doc";
  m.attr("__version__") = ionhop::versionString();
  ionhop::python::registerCircuit(m);
  ionhop::python::registerCoefficients(m);
  ionhop::python::registerPrediction(m);
  ionhop::python::registerCoverage(m);
  m.def(
      "s_unit_scale",
      [] { return ionhop::python::py::module_::import("json").attr("loads")(ionhop::sUnitScaleJson()); },
      R"doc(
The S-unit scale of the map file and the report, as the server's
/api/v1/keys gives it ("sUnitScale"): {"noSignalBelowDb": -40, "sUnits":
[{"label": "S0", "fromDb": -40}, ..., {"label": "S9+", "fromDb": 38}]};
field strengths in whole dB above 1 uV/m, each S-unit from its fromDb up to
the next one's, S9+ without a top, no signal below noSignalBelowDb.
)doc");
}
