// ionhop.Coefficients and ionhop.load_coefficients: the coefficient file,
// loaded once by the library and shared read-only by every prediction.

#include <string>

#include "PyModule.h"

namespace ionhop::python {
namespace {

// The command line's text of a failure, without the blank lines around it.
std::string oneMessage(const std::string& consoleText) {
  const auto first = consoleText.find_first_not_of('\n');
  if (first == std::string::npos) return std::string();
  const auto last = consoleText.find_last_not_of('\n');
  return consoleText.substr(first, last - first + 1);
}

PyCoefficients load(const py::object& pathLike) {
  std::string path;
  if (!pathLike.is_none()) {
    path = pathBytes(pathLike);
  } else {
    path = shippedCoefficientPath();
    if (path.empty()) {
      raiseWithText(PyExc_FileNotFoundError,
                    std::string("load_coefficients(): no coefficient file given and no ") +
                        kCoefficientFileName + " in " + shippedDataFoldersText() +
                        "; give its path: load_coefficients(path)");
    }
  }
  try {
    py::gil_scoped_release unlocked;
    return PyCoefficients{loadCoefficients(path)};
  } catch (const CoefficientError& error) {
    const std::string message = oneMessage(error.consoleText());
    raiseWithText(error.kind() == CoefficientErrorKind::kCannotOpen ? PyExc_OSError
                                                                     : PyExc_ValueError,
                  message);
  }
}

}  // namespace

void registerCoefficients(py::module_& m) {
  py::class_<PyCoefficients>(m, "Coefficients", R"doc(
Loaded ionospheric coefficient tables (the six integer tables the F2-layer
model reads), shared read-only by every prediction. Made by
ionhop.load_coefficients.
)doc")
      .def_property_readonly(
          "file", [](const PyCoefficients& c) { return textOf(c.coefficients.file); },
          "The path the tables were loaded from, as given.")
      .def_property_readonly(
          "sha256", [](const PyCoefficients& c) { return c.coefficients.sha256; },
          "SHA-256 of the file's bytes, lower-case hex.")
      .def("__repr__", [](const PyCoefficients& c) {
        return "ionhop.Coefficients(file=" +
               py::repr(py::str(c.coefficients.file)).cast<std::string>() + ", sha256='" +
               c.coefficients.sha256 + "')";
      });

  m.def("load_coefficients", &load, py::arg("path") = py::none(), R"doc(
Loads a coefficient file.

path: str, bytes or os.PathLike; None (the default) takes the file shipped
with Ionhop: share/ionhop/zormuf2.dat of the installation the module is in,
found from the module's folder (so a moved installation works), or the build
tree's link to data/zormuf2.dat when run from the build tree. Returns
ionhop.Coefficients.
A file that cannot be opened or read raises OSError, one that is malformed or
holds values the model cannot use raises ValueError, each with the command
line's message.
)doc");

  m.def("shipped_coefficient_path", &shippedCoefficientPath,
        "Path of the coefficient file shipped with Ionhop, '' when there is none.");
}

}  // namespace ionhop::python
