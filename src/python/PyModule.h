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

// ionhop.Circuit: a circuit the reader accepted, as read (the Circuit's
// CircuitInput) and as completed.
struct PyCircuit {
  Circuit circuit;                    // completeCircuit of the values as given
  std::vector<std::string> warnings;  // what the reader ignored or assumed
  // The pattern files of the txpattern / rxpattern keywords, as given ("" when none).
  std::string txPatternPath, rxPatternPath;
};

// The antennas of from's pattern files put into to (a circuit read again from
// from's keys, which cannot hold a table).
void keepPatterns(const PyCircuit& from, PyCircuit& to);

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

// Raises the Python exception `type` with a message of the library, which
// may hold the bytes of a name or a value that are not UTF-8 (given as lone
// surrogates, as textOf gives them), so that the message is never lost.
[[noreturn]] inline void raiseWithText(PyObject* type, const std::string& message) {
  PyErr_SetObject(type, textOf(message).ptr());
  throw py::error_already_set();
}

// A path argument (str, bytes or os.PathLike) as the bytes the system gets:
// os.fsencode, so that a name holding bytes that are not UTF-8 (given as
// lone surrogates) opens the file it names.
inline std::string pathBytes(const py::object& pathLike) {
  return py::module_::import("os").attr("fsencode")(pathLike).cast<std::string>();
}

// The object given as argument `name` of function() as T (ionhop.Circuit,
// ionhop.Coefficients); anything else raises TypeError naming the argument,
// the object given and what is accepted.
template <typename T>
const T& argumentAs(const py::object& object, const char* function, const char* name,
                    const char* accepted) {
  if (!py::isinstance<T>(object)) {
    throw py::type_error(std::string(function) + "() argument '" + name + "': " +
                         py::repr(object).cast<std::string>() + " (" +
                         py::str(py::type::of(object).attr("__name__")).cast<std::string>() +
                         ") is not " + accepted);
  }
  return object.cast<const T&>();
}

inline const PyCircuit& circuitArgument(const py::object& object, const char* function) {
  return argumentAs<PyCircuit>(
      object, function, "circuit",
      "an ionhop.Circuit; make one with ionhop.Circuit(...) or ionhop.read_circuit(path)");
}

inline const PyCoefficients& coefficientsArgument(const py::object& object,
                                                  const char* function) {
  return argumentAs<PyCoefficients>(
      object, function, "coefficients",
      "an ionhop.Coefficients; load one with ionhop.load_coefficients(path)");
}

// The warning category of the reader's warnings (a UserWarning).
py::object circuitWarningCategory();

// Reads (key, value) pairs through the library's reader: a refusal raises
// ValueError with the reader's message, prefixed with "prefix: " when prefix
// is not empty; each warning that is not in alreadyGiven goes through
// Python's warnings module.
PyCircuit readCircuitPairs(const std::vector<std::pair<std::string, std::string>>& pairs,
                           const std::vector<std::string>& alreadyGiven = {});

// The circuit of a reading, as readCircuitPairs makes it of the reader's.
PyCircuit circuitOfReading(const CircuitReading& reading,
                           const std::vector<std::string>& alreadyGiven);

// The key/value pairs that give back the circuit as read, values as text
// that reads back to the same bits.
std::vector<std::pair<std::string, std::string>> pairsOf(const CircuitInput& input);

void registerCircuit(py::module_& m);
void registerCoefficients(py::module_& m);
void registerPrediction(py::module_& m);
void registerCoverage(py::module_& m);

}  // namespace ionhop::python
