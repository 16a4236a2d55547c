#pragma once

// The parts of the Python module `ionhop` and the records they share. The
// module holds no model code: every value comes from the library's public
// interface (include/ionhop), every check from its circuit reader.

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "ionhop/ionhop.h"

namespace ionhop::python {

namespace py = pybind11;

// ionhop.Circuit: a circuit the reader accepted, as read and as completed.
struct PyCircuit {
  CircuitInput input;                 // the values as given
  Circuit circuit;                    // completeCircuit(input)
  std::vector<std::string> warnings;  // what the reader ignored or assumed
};

// ionhop.Coefficients: loaded coefficient tables, shared read-only.
struct PyCoefficients {
  Coefficients coefficients;
};

// The warning category of the reader's warnings (a UserWarning).
py::object circuitWarningCategory();

// Reads (key, value) pairs through the library's reader: a refusal raises
// ValueError with the reader's message, prefixed with "prefix: " when prefix
// is not empty; each warning that is not in alreadyGiven goes through
// Python's warnings module.
PyCircuit readCircuitPairs(const std::vector<std::pair<std::string, std::string>>& pairs,
                           const std::vector<std::string>& alreadyGiven = {});

// The key/value pairs that give back the circuit as read, values as text
// that reads back to the same bits.
std::vector<std::pair<std::string, std::string>> pairsOf(const CircuitInput& input);

void registerCircuit(py::module_& m);
void registerCoefficients(py::module_& m);
void registerPrediction(py::module_& m);
void registerCoverage(py::module_& m);

}  // namespace ionhop::python
