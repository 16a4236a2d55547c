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

// A text of the library as a Python str: UTF-8, any byte that is not
// decoded as a lone surrogate, so that text.encode("utf-8",
// "surrogateescape") gives back the bytes a file would hold (a name cut at
// 24 bytes may end inside a character).
inline py::str textOf(const std::string& bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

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
