// ionhop.Circuit and ionhop.read_circuit: circuits read and checked by the
// library's reader, so that a value is refused with the command line's words.

#include <pybind11/stl.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "PyModule.h"

namespace ionhop::python {
namespace {

// The keyword that stands for [Freq01]..[Freq11] as one list.
constexpr const char* kFrequenciesKeyword = "frequencies";
constexpr const char* kTxPatternKeyword = "txpattern";
constexpr const char* kRxPatternKeyword = "rxpattern";

// The reader's key for a keyword: keywords cannot hold '-', so "s_signal"
// stands for the circuit file's [S-Signal].
std::string readerKeyOf(const std::string& keyword) {
  std::string key = keyword;
  for (char& ch : key) {
    if (ch == '_') ch = '-';
  }
  return key;
}

std::string keywordOf(const std::string& readerKey) {
  std::string keyword = readerKey;
  for (char& ch : keyword) {
    if (ch == '-') ch = '_';
  }
  return keyword;
}

std::string acceptedKeywords() {
  std::string list;
  for (const CircuitKey& key : circuitKeys()) {
    if (key.kind == CircuitKeyKind::kFrequency) continue;  // given as the frequencies list
    list += keywordOf(key.name) + ", ";
  }
  return list + kFrequenciesKeyword + ", " + kTxPatternKeyword + ", " + kRxPatternKeyword;
}


// Shortest text that reads back to the same double.
std::string doubleText(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}


// The text the reader gets for one keyword value: text as given, a whole
// number in decimal, a real number as its shortest exact text (repr), so that
// nothing of the value is lost on the way.
std::string valueText(const std::string& keyword, const py::handle& value) {
  if (py::isinstance<py::str>(value)) {
    // Bytes of a name that are not UTF-8 come out of the module as lone
    // surrogates (surrogateescape) and go back in as the same bytes.
    PyObject* bytes = PyUnicode_AsEncodedString(value.ptr(), "utf-8", "surrogateescape");
    if (bytes == nullptr) {
      PyErr_Clear();
      throw py::value_error("Circuit() keyword '" + keyword + "': " +
                            py::repr(value).cast<std::string>() +
                            " holds a lone surrogate that stands for no byte; give UTF-8 text");
    }
    return py::reinterpret_steal<py::bytes>(bytes).cast<std::string>();
  }
  if (PyBool_Check(value.ptr())) {
    throw py::type_error("Circuit() keyword '" + keyword +
                         "': " + py::repr(value).cast<std::string>() +
                         " is a bool; give a number or a text");
  }
  if (PyIndex_Check(value.ptr()) && !PyFloat_Check(value.ptr())) {
    return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())))
        .cast<std::string>();
  }
  if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__")) {
    return doubleText(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
  }
  throw py::type_error("Circuit() keyword '" + keyword +
                       "': " + py::repr(value).cast<std::string>() + " (" +
                       py::str(py::type::of(value).attr("__name__")).cast<std::string>() +
                       ") is not accepted; give a number or a text");
}

// [Freq01]..[Freq11] from a list of MHz.
void appendFrequencies(const py::handle& value,
                       std::vector<std::pair<std::string, std::string>>& pairs) {
  if (py::isinstance<py::str>(value) || !py::isinstance<py::iterable>(value)) {
    throw py::type_error(std::string("Circuit() keyword 'frequencies': ") +
                         py::repr(value).cast<std::string>() +
                         " is not a list; give a list of up to 11 frequencies in MHz");
  }
  const py::list list = py::list(py::reinterpret_borrow<py::iterable>(value));
  if (list.size() > static_cast<std::size_t>(kMaxUserFrequencies)) {
    throw py::value_error("frequencies: " + std::to_string(list.size()) +
                          " values given; at most 11 frequencies in MHz ([Freq01] to [Freq11])");
  }
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "freq%02d", i + 1);
    const py::handle item = list[static_cast<std::size_t>(i)];
    // A list is numbers: a text in it ("x", "7.1"), a bool or None is a
    // mistake, not a value to read.
    const bool number = !PyBool_Check(item.ptr()) && !py::isinstance<py::str>(item) &&
                        (PyIndex_Check(item.ptr()) || PyFloat_Check(item.ptr()) ||
                         py::hasattr(item, "__float__"));
    if (!number) {
      throw py::type_error(std::string("Circuit() keyword 'frequencies': item ") +
                           std::to_string(i + 1) + " ([Freq" + std::string(key + 4) + "]) is " +
                           py::repr(item).cast<std::string>() + " (" +
                           py::str(py::type::of(item).attr("__name__")).cast<std::string>() +
                           "); give each frequency as a number of MHz");
    }
    pairs.emplace_back(key, valueText(kFrequenciesKeyword, item));
  }
}

void raiseReadFailure(const CircuitReading& reading, const std::string& prefix) {
  const std::string lead = prefix.empty() ? std::string() : prefix + ": ";
  if (reading.status == CircuitReadStatus::kRefused)
    raiseWithText(PyExc_ValueError, lead + reading.problem);
  raiseWithText(PyExc_RuntimeError,
                lead + (reading.problem.empty() ? "the circuit could not be read" : reading.problem));
}

void emitWarnings(const std::vector<std::string>& warnings,
                  const std::vector<std::string>& alreadyGiven, const std::string& prefix) {
  for (const std::string& text : warnings) {
    bool given = false;
    for (const std::string& old : alreadyGiven) given = given || old == text;
    if (given) continue;
    const std::string message = prefix.empty() ? text : prefix + ": warning: " + text;
    // warnings.warn takes the text as str (a value's bytes that are not UTF-8
    // as lone surrogates); stack level 1 is the caller's line, as for PyErr_WarnEx.
    py::module_::import("warnings").attr("warn")(textOf(message), circuitWarningCategory(), 1);
  }
}

[[noreturn]] void raiseUnexpectedKeyword(const std::string& keyword) {
  throw py::type_error("Circuit() got an unexpected keyword argument '" + keyword +
                       "'; accepted: " + acceptedKeywords());
}

// A user's pattern file for a site's antenna, read as the command line reads it.
std::shared_ptr<const AntennaPattern> patternOfKeyword(const std::string& keyword,
                                                       const py::handle& value, std::string& path) {
  path = pathBytes(py::reinterpret_borrow<py::object>(value));
  AntennaPatternReading reading;
  {
    py::gil_scoped_release unlocked;
    reading = readAntennaPatternFile(path);
  }
  if (!reading.accepted)
    raiseWithText(PyExc_ValueError, keyword + ": " + path + ": " + reading.problem);
  return std::make_shared<const AntennaPattern>(std::move(reading.pattern));
}

void attachPattern(Antenna& input, Antenna& circuit, std::shared_ptr<const AntennaPattern> pattern) {
  input.type = AntennaType::kPattern;
  input.pattern = std::move(pattern);
  circuit = input;
}

// The keywords are checked in their order, the name of each before its
// value: the first fault is the one raised. Which names are keys the reader
// decides (an unknown key is its refusal); a value that cannot be given to it
// (a bool, an object) is held back until the names are known to be keys.
PyCircuit circuitOfKeywords(const py::kwargs& keywords) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::vector<std::size_t> keywordAtOfPair;  // the position of each pair's keyword
  std::exception_ptr firstValueFault;
  std::size_t firstValueFaultAt = 0;
  std::size_t at = 0;
  // The pattern files of txpattern / rxpattern, which are no reader keys.
  std::shared_ptr<const AntennaPattern> txPattern, rxPattern;
  std::string txPath, rxPath;
  for (const auto& item : keywords) {
    const std::string keyword = item.first.cast<std::string>();
    // One spelling of a keyword: "s_signal", not the file's "s-signal".
    if (keyword.find('-') != std::string::npos) raiseUnexpectedKeyword(keyword);
    if (keyword == kTxPatternKeyword || keyword == kRxPatternKeyword) {
      const bool tx = keyword == kTxPatternKeyword;
      if (keywords.contains(tx ? "txantenna" : "rxantenna"))
        throw py::value_error(keyword + ": a pattern file and " + (tx ? "txantenna" : "rxantenna") +
                              " both given; give one of them");
      (tx ? txPattern : rxPattern) = patternOfKeyword(keyword, item.second, tx ? txPath : rxPath);
      ++at;
      continue;
    }
    const std::size_t before = pairs.size();
    try {
      if (keyword == kFrequenciesKeyword)
        appendFrequencies(item.second, pairs);
      else
        pairs.emplace_back(readerKeyOf(keyword), valueText(keyword, item.second));
    } catch (...) {
      if (!firstValueFault) {
        firstValueFault = std::current_exception();
        firstValueFaultAt = at;
      }
      pairs.resize(before);
      if (keyword != kFrequenciesKeyword) pairs.emplace_back(readerKeyOf(keyword), "");
    }
    keywordAtOfPair.resize(pairs.size(), at);
    ++at;
  }
  const CircuitReading reading = readCircuitKeys(pairs);
  if (reading.refusal.unknownKey) {
    std::size_t unknownAt = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      if (pairs[i].first != reading.refusal.key) continue;
      unknownAt = keywordAtOfPair[i];
      break;
    }
    if (!firstValueFault || unknownAt <= firstValueFaultAt)
      raiseUnexpectedKeyword(keywordOf(reading.refusal.key));
  }
  if (firstValueFault) std::rethrow_exception(firstValueFault);
  PyCircuit c = circuitOfReading(reading, {});
  if (txPattern) attachPattern(c.input.txAntenna, c.circuit.txAntenna, txPattern);
  if (rxPattern) attachPattern(c.input.rxAntenna, c.circuit.rxAntenna, rxPattern);
  c.txPatternPath = txPath;
  c.rxPatternPath = rxPath;
  return c;
}

// The command line's words for a circuit file it cannot read, raised as the
// OSError of the failing errno (FileNotFoundError, PermissionError, ...).
[[noreturn]] void raiseCannotRead(const std::string& path, int error, const std::string& detail) {
  const std::string message = "Unable to open/read '" + path + "'" + detail;
  PyObject* type = PyExc_OSError;
  if (error == ENOENT) type = PyExc_FileNotFoundError;
  if (error == EACCES || error == EPERM) type = PyExc_PermissionError;
  if (error == EISDIR) type = PyExc_IsADirectoryError;
  raiseWithText(type, message);
}

PyCircuit circuitOfFile(const py::object& pathLike) {
  const std::string path = pathBytes(pathLike);
  // Opened here first so that a file that cannot be opened is told apart
  // from one that cannot be read to its end, as the command line does.
  std::FILE* probe = std::fopen(path.c_str(), "r");
  if (probe == nullptr) raiseCannotRead(path, errno, "");
  std::fclose(probe);
  CircuitReading reading;
  {
    py::gil_scoped_release unlocked;
    reading = readCircuitFile(path);
  }
  if (reading.status == CircuitReadStatus::kReadError) {
    raiseCannotRead(path, EIO, ": the file cannot be read to its end");
  }
  if (reading.status == CircuitReadStatus::kTooLong) {
    raiseCannotRead(path, EFBIG,
                    ": the file cannot be read to its end (a circuit file holds at most " +
                        std::to_string(kMaxCircuitFileChars) + " characters)");
  }
  if (!reading.accepted()) raiseReadFailure(reading, path);
  emitWarnings(reading.warnings, {}, path);
  return PyCircuit{reading.input, reading.circuit, reading.warnings, {}, {}};
}

// A value of the table as Python's own type.
py::object pythonValue(const CircuitKeyValue& value) {
  if (const auto* whole = std::get_if<long long>(&value)) return py::int_(*whole);
  if (const auto* real = std::get_if<double>(&value)) return py::float_(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return textOf(*text);
  return py::none();
}

// The user frequencies up to the last one that is not 0 ([Freq01] onward).
std::vector<double> givenFrequencies(const CircuitInput& in) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < in.givenFreqMhz.size(); ++i) {
    if (in.givenFreqMhz[i] != 0.0) count = i + 1;
  }
  return {in.givenFreqMhz.begin(), in.givenFreqMhz.begin() + static_cast<std::ptrdiff_t>(count)};
}

// Every key of the table that holds a value of its own, then the frequencies as one list.
py::dict keywordsOf(const PyCircuit& c) {
  py::dict k;
  for (const CircuitKey& key : circuitKeys()) {
    if (key.kind == CircuitKeyKind::kFrequency || key.kind == CircuitKeyKind::kLocator) continue;
    const CircuitKeyValue value = circuitKeyValue(c.input, key);
    // A key with nothing to give (a beam toward the other site, a pattern's antenna).
    if (std::holds_alternative<std::monostate>(value)) continue;
    k[py::str(keywordOf(key.name))] = pythonValue(value);
  }
  py::list frequencies;
  for (const double mhz : givenFrequencies(c.input)) frequencies.append(mhz);
  k[kFrequenciesKeyword] = frequencies;
  if (!c.txPatternPath.empty()) k[kTxPatternKeyword] = textOf(c.txPatternPath);
  if (!c.rxPatternPath.empty()) k[kRxPatternKeyword] = textOf(c.rxPatternPath);
  return k;
}

}  // namespace

py::object circuitWarningCategory() {
  static py::object category = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
      "ionhop.CircuitWarning", "A circuit value that was ignored or assumed, not refused.",
      PyExc_UserWarning, nullptr));
  return category;
}

PyCircuit readCircuitPairs(const std::vector<std::pair<std::string, std::string>>& pairs,
                           const std::vector<std::string>& alreadyGiven) {
  return circuitOfReading(readCircuitKeys(pairs), alreadyGiven);
}

PyCircuit circuitOfReading(const CircuitReading& reading,
                           const std::vector<std::string>& alreadyGiven) {
  if (!reading.accepted()) raiseReadFailure(reading, "");
  emitWarnings(reading.warnings, alreadyGiven, "");
  return PyCircuit{reading.input, reading.circuit, reading.warnings, {}, {}};
}

std::vector<std::pair<std::string, std::string>> pairsOf(const CircuitInput& in) {
  const std::size_t frequencyCount = givenFrequencies(in).size();
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const CircuitKey& key : circuitKeys()) {
    if (key.kind == CircuitKeyKind::kLocator) continue;
    if (key.kind == CircuitKeyKind::kFrequency &&
        static_cast<std::size_t>(key.frequencyIndex) >= frequencyCount)
      continue;
    if (std::holds_alternative<std::monostate>(circuitKeyValue(in, key))) continue;
    pairs.emplace_back(key.name, circuitKeyValueText(in, key));
  }
  return pairs;
}

void keepPatterns(const PyCircuit& from, PyCircuit& to) {
  if (from.input.txAntenna.type == AntennaType::kPattern)
    attachPattern(to.input.txAntenna, to.circuit.txAntenna, from.input.txAntenna.pattern);
  if (from.input.rxAntenna.type == AntennaType::kPattern)
    attachPattern(to.input.rxAntenna, to.circuit.rxAntenna, from.input.rxAntenna.pattern);
  to.txPatternPath = from.txPatternPath;
  to.rxPatternPath = from.rxPatternPath;
}

void registerCircuit(py::module_& m) {
  m.attr("CircuitWarning") = circuitWarningCategory();

  py::class_<PyCircuit> circuit(m, "Circuit", R"doc(
A circuit: two sites, the month, the solar activity, the transmitter and up to
eleven frequencies, read and checked exactly as a circuit file is.

Circuit(**keys) takes the circuit file's keys in lower case, '-' written '_':
day, month, year, ssn, txname, rxname, lat1, long1, lat2, long2, locator1,
locator2, power, gain, percent, minangle, s_signal, output, nb_lat, nb_long,
txantenna, txheight, txbeam, rxantenna, rxheight, rxbeam, ground, method
('defined', the default, 'ccir' or 'ccir-p533': how the path MUF is found, see
docs/realism.md), and
frequencies (a list of up to 11 frequencies in MHz, [Freq01] onward); and
txpattern / rxpattern, a site's antenna pattern file (str or os.PathLike, in
the table format of docs/antennas.md) in place of txantenna / rxantenna.
Values may be numbers or text; numbers are passed on without loss. A value
the command line would refuse raises ValueError with its message; an unknown
keyword raises TypeError. What the reader ignores or assumes is reported as an
ionhop.CircuitWarning through the warnings module.

Example: ionhop.Circuit(month=6, ssn=100, lat1=51.5, long1=-0.12, lat2=40.71,
long2=-74.01, power=1000, frequencies=[7.1, 14.2])
)doc");
  circuit.def(py::init(&circuitOfKeywords))
      .def_property_readonly(
          "day", [](const PyCircuit& c) { return c.input.day; },
          "Day of the month (read, not used).")
      .def_property_readonly(
          "month", [](const PyCircuit& c) { return c.input.month; }, "Month, 1 to 12.")
      .def_property_readonly(
          "year", [](const PyCircuit& c) { return c.input.year; }, "Year, shown in the report.")
      .def_property_readonly(
          "ssn", [](const PyCircuit& c) { return c.input.ssnOrMinusFlux; },
          "[SSN] as given: the sunspot number, or minus the solar flux (sfu).")
      .def_property_readonly(
          "sunspot_number", [](const PyCircuit& c) { return c.circuit.sunspotNumber; },
          "Sunspot number the model uses (after the solar-flux conversion).")
      .def_property_readonly(
          "solar_flux_sfu", [](const PyCircuit& c) { return c.circuit.solarFlux; },
          "Solar flux the model uses, sfu (solar flux units, 10^-22 W/m^2/Hz).")
      .def_property_readonly(
          "txname", [](const PyCircuit& c) { return textOf(c.input.txName); },
          "Name of site 1 (the transmitter), at most 24 characters.")
      .def_property_readonly(
          "rxname", [](const PyCircuit& c) { return textOf(c.input.rxName); },
          "Name of site 2 (the receiver), at most 24 characters.")
      .def_property_readonly(
          "lat1", [](const PyCircuit& c) { return c.input.lat1; },
          "Latitude of site 1, degrees north.")
      .def_property_readonly(
          "long1", [](const PyCircuit& c) { return c.input.long1; },
          "Longitude of site 1, degrees east.")
      .def_property_readonly(
          "lat2", [](const PyCircuit& c) { return c.input.lat2; },
          "Latitude of site 2, degrees north.")
      .def_property_readonly(
          "long2", [](const PyCircuit& c) { return c.input.long2; },
          "Longitude of site 2, degrees east.")
      .def_property_readonly(
          "power", [](const PyCircuit& c) { return c.input.powerW; }, "Transmitter power, watts.")
      .def_property_readonly(
          "power_kw", [](const PyCircuit& c) { return c.circuit.powerKw; },
          "Transmitter power, kW, as the model takes it.")
      .def_property_readonly(
          "gain", [](const PyCircuit& c) { return c.input.gainDbi; },
          "Transmitting antenna gain, dBi.")
      .def_property_readonly(
          "txantenna", [](const PyCircuit& c) { return antennaTypeName(c.circuit.txAntenna.type); },
          "Antenna at site 1: isotropic, dipole, inverted-v, vertical, yagi3, or pattern "
          "(the txpattern file's table).")
      .def_property_readonly(
          "rxantenna", [](const PyCircuit& c) { return antennaTypeName(c.circuit.rxAntenna.type); },
          "Antenna at site 2, as txantenna.")
      .def_property_readonly(
          "txheight", [](const PyCircuit& c) { return c.input.txAntenna.heightM; },
          "Height of the antenna at site 1 (wire, apex or boom), metres.")
      .def_property_readonly(
          "rxheight", [](const PyCircuit& c) { return c.input.rxAntenna.heightM; },
          "Height of the antenna at site 2, metres.")
      .def_property_readonly(
          "txbeam", [](const PyCircuit& c) { return c.input.txBeamDeg; },
          "Bearing of the beam of the antenna at site 1, degrees from north; None: toward "
          "site 2 along the short path.")
      .def_property_readonly(
          "rxbeam", [](const PyCircuit& c) { return c.input.rxBeamDeg; },
          "Bearing of the beam of the antenna at site 2; None: toward site 1.")
      .def_property_readonly(
          "ground", [](const PyCircuit& c) { return groundTypeName(c.input.txAntenna.ground); },
          "Ground under both antennas: average, poor, good or sea.")
      .def_property_readonly(
          "percent", [](const PyCircuit& c) { return c.input.percentOfTime; },
          "Percentage of time the field strength is exceeded: 50 (median), "
          "10, anything else 90.")
      .def_property_readonly(
          "minangle", [](const PyCircuit& c) { return c.input.minAngleDeg; },
          "Minimum elevation angle of a hop, degrees.")
      .def_property_readonly(
          "s_signal", [](const PyCircuit& c) { return textOf(c.input.signalUnits); },
          "Signal units of the report: dB above 1 uV/m when it begins with "
          "'N', else S-units.")
      .def_property_readonly(
          "output", [](const PyCircuit& c) { return textOf(c.input.outputMode); },
          "Output mode: 'Map' for a map file, anything else the report.")
      .def_property_readonly(
          "nb_lat", [](const PyCircuit& c) { return c.input.gridLatCount; },
          "Map grid rows (map mode).")
      .def_property_readonly(
          "method", [](const PyCircuit& c) { return std::string(pathMethodName(c.circuit.method)); },
          "How the path MUF is found: 'defined' (the model's own, the default), 'ccir' (the "
          "CCIR maps, P.533-14 up to 4000 km, Report 340 beyond) or 'ccir-p533' (the maps "
          "with P.533-14 throughout).")
      .def_property_readonly(
          "nb_long", [](const PyCircuit& c) { return c.input.gridLongCount; },
          "Map grid columns (map mode).")
      .def_property_readonly(
          "frequencies",
          [](const PyCircuit& c) { return givenFrequencies(c.input); },
          "User frequencies, MHz, in circuit order up to the last one that is not 0.")
      .def_property_readonly(
          "map_mode", [](const PyCircuit& c) { return isMapMode(c.circuit); },
          "True when the output mode is 'Map' exactly.")
      .def_property_readonly(
          "warnings", [](const PyCircuit& c) { return py::tuple(py::cast(c.warnings)); },
          "What the reader ignored or assumed, one text each (also issued "
          "as ionhop.CircuitWarning).")
      .def("keys", &keywordsOf,
           "The keywords that give this circuit again: Circuit(**c.keys()) is the same "
           "circuit (sites as latitude and longitude, frequencies in MHz).")
      .def("__repr__", [](const PyCircuit& c) {
        std::string text = "ionhop.Circuit(";
        bool first = true;
        for (const auto& item : keywordsOf(c)) {
          if (!first) text += ", ";
          first = false;
          text += item.first.cast<std::string>() + "=" + py::repr(item.second).cast<std::string>();
        }
        return text + ")";
      });

  m.def("read_circuit", &circuitOfFile, py::arg("path"), R"doc(
Reads and checks a circuit file, as the command line does.

path: str or os.PathLike. Returns an ionhop.Circuit. A file that cannot be
opened or read raises OSError (FileNotFoundError, PermissionError, ...) with
the command line's message ("Unable to open/read 'path'"); a refused value
raises ValueError with the line the command line prints ("path: [Month] 13:
..."). Warnings go through the warnings module as ionhop.CircuitWarning.
)doc");

  m.def(
      "circuit_keys",
      [] {
        std::vector<std::string> keywords;
        for (const CircuitKey& key : circuitKeys()) {
          if (key.kind != CircuitKeyKind::kFrequency) keywords.push_back(keywordOf(key.name));
        }
        keywords.push_back(kFrequenciesKeyword);
        return keywords;
      },
      "The keywords ionhop.Circuit accepts, in circuit-file order.");
}

}  // namespace ionhop::python
