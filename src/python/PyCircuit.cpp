// ionhop.Circuit and ionhop.read_circuit: circuits read and checked by the
// library's reader, so that a value is refused with the command line's words.

#include <pybind11/stl.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "PyFields.h"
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

void attachPattern(Antenna& antenna, std::shared_ptr<const AntennaPattern> pattern) {
  antenna.type = AntennaType::kPattern;
  antenna.pattern = std::move(pattern);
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
  if (txPattern) attachPattern(c.circuit.txAntenna, txPattern);
  if (rxPattern) attachPattern(c.circuit.rxAntenna, rxPattern);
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
  return PyCircuit{reading.circuit, reading.warnings, {}, {}};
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
    const CircuitKeyValue value = circuitKeyValue(c.circuit, key);
    // A key with nothing to give (a beam toward the other site, a pattern's antenna).
    if (std::holds_alternative<std::monostate>(value)) continue;
    k[py::str(keywordOf(key.name))] = pythonValue(value);
  }
  py::list frequencies;
  for (const double mhz : givenFrequencies(c.circuit)) frequencies.append(mhz);
  k[kFrequenciesKeyword] = frequencies;
  if (!c.txPatternPath.empty()) k[kTxPatternKeyword] = textOf(c.txPatternPath);
  if (!c.rxPatternPath.empty()) k[kRxPatternKeyword] = textOf(c.rxPatternPath);
  return k;
}

// The value the key of the attribute's name holds ("s_signal": [S-Signal]),
// as Circuit.keys() gives it.
struct OfKey {};
// A value the circuit derives, or one the attribute gives otherwise than the
// key: an antenna of a pattern file is "pattern", a height is given for
// every antenna.
using OfCircuit = py::object (*)(const PyCircuit&);
using CircuitValue = std::variant<OfKey, OfCircuit>;
using CircuitField = Field<CircuitValue>;

// The attributes of ionhop.Circuit: the keys that hold a value of their own
// (all but the frequencies, given as one list, and the locators, which set the
// coordinates), each with its docstring, then what the circuit derives.
const CircuitField kCircuitFields[] = {
    {"day", "", "Day of the month (read, not used).", OfKey{}},
    {"month", "1 to 12", "Month, 1 to 12.", OfKey{}},
    {"year", "", "Year, shown in the report.", OfKey{}},
    {"ssn", "sfu", "[SSN] as given: the sunspot number, or minus the solar flux (sfu).", OfKey{}},
    {"sunspot_number", "", "Sunspot number the model uses (after the solar-flux conversion).",
     OfCircuit{[](const PyCircuit& c) { return py::cast(c.circuit.sunspotNumber); }}},
    {"solar_flux_sfu", "sfu", "Solar flux the model uses, sfu (solar flux units, 10^-22 W/m^2/Hz).",
     OfCircuit{[](const PyCircuit& c) { return py::cast(c.circuit.solarFlux); }}},
    {"txname", "", "Name of site 1 (the transmitter), at most 24 characters.", OfKey{}},
    {"rxname", "", "Name of site 2 (the receiver), at most 24 characters.", OfKey{}},
    {"lat1", "degrees north", "Latitude of site 1, degrees north.", OfKey{}},
    {"long1", "degrees east", "Longitude of site 1, degrees east.", OfKey{}},
    {"lat2", "degrees north", "Latitude of site 2, degrees north.", OfKey{}},
    {"long2", "degrees east", "Longitude of site 2, degrees east.", OfKey{}},
    {"power", "watts", "Transmitter power, watts.", OfKey{}},
    {"power_kw", "kW", "Transmitter power, kW, as the model takes it.",
     OfCircuit{[](const PyCircuit& c) { return py::cast(c.circuit.powerKw); }}},
    {"gain", "dBi", "Transmitting antenna gain, dBi.", OfKey{}},
    {"txantenna", "",
     "Antenna at site 1: isotropic, dipole, inverted-v, vertical, yagi3, or pattern "
     "(the txpattern file's table).",
     OfCircuit{
         [](const PyCircuit& c) { return py::cast(antennaTypeName(c.circuit.txAntenna.type)); }}},
    {"rxantenna", "", "Antenna at site 2, as txantenna.", OfCircuit{[](const PyCircuit& c) {
       return py::cast(antennaTypeName(c.circuit.rxAntenna.type));
     }}},
    {"txheight", "metres", "Height of the antenna at site 1 (wire, apex or boom), metres.",
     OfCircuit{[](const PyCircuit& c) { return py::cast(c.circuit.txAntenna.heightM); }}},
    {"rxheight", "metres", "Height of the antenna at site 2, metres.",
     OfCircuit{[](const PyCircuit& c) { return py::cast(c.circuit.rxAntenna.heightM); }}},
    {"txbeam", "degrees from north",
     "Bearing of the beam of the antenna at site 1, degrees from north; None: toward "
     "site 2 along the short path.",
     OfKey{}},
    {"rxbeam", "", "Bearing of the beam of the antenna at site 2; None: toward site 1.", OfKey{}},
    {"ground", "", "Ground under both antennas: average, poor, good or sea.", OfKey{}},
    {"percent", "",
     "Percentage of time the field strength is exceeded: 50 (median), "
     "10, anything else 90.",
     OfKey{}},
    {"minangle", "degrees", "Minimum elevation angle of a hop, degrees.", OfKey{}},
    {"s_signal", "",
     "Signal units of the report: dB above 1 uV/m when it begins with "
     "'N', else S-units.",
     OfKey{}},
    {"output", "", "Output mode: 'Map' for a map file, anything else the report.", OfKey{}},
    {"nb_lat", "", "Map grid rows (map mode).", OfKey{}},
    {"method", "",
     "How the path MUF is found: 'defined' (the model's own, the default), 'ccir' (the "
     "CCIR maps, P.533-14 up to 4000 km, Report 340 beyond) or 'ccir-p533' (the maps "
     "with P.533-14 throughout).",
     OfKey{}},
    {"nb_long", "", "Map grid columns (map mode).", OfKey{}},
    {"noise", "dBW/Hz",
     "Man-made noise at site 2 ([Noise]): city, residential, rural, quiet-rural or "
     "remote, or a level in dBW/Hz at 3 MHz; '' when not given (residential).",
     OfKey{}},
    {"mode", "",
     "Reception mode ([Mode]), which sets the required SNR (dB-Hz) and the "
     "bandwidth: AM, SSB, CW, RTTY, PSK31, FT8, FT4, WSPR, JT65 or JT9; '' when not "
     "given (SSB).",
     OfKey{}},
    {"requiredsnr", "dB-Hz",
     "Required SNR, dB-Hz, in place of the mode's ([RequiredSNR]); 0: the mode's.", OfKey{}},
    {"bandwidth", "Hz",
     "Receiver bandwidth, Hz, in place of the mode's ([Bandwidth]); 0: the mode's.", OfKey{}},
    {"requiredreliability", "percent",
     "Reliability the lowest reliable frequency must reach, percent "
     "([RequiredReliability]).",
     OfKey{}},
    {"rxgain", "dBi", "Added to the receiving antenna's gain, dBi ([RXGain]).", OfKey{}},
    {"frequencies", "MHz",
     "User frequencies, MHz, in circuit order up to the last one that is not 0.",
     OfCircuit{[](const PyCircuit& c) { return py::cast(givenFrequencies(c.circuit)); }}},
    {"map_mode", "", "True when the output mode is 'Map' exactly.",
     OfCircuit{[](const PyCircuit& c) { return py::cast(isMapMode(c.circuit)); }}},
    {"warnings", "",
     "What the reader ignored or assumed, one text each (also issued "
     "as ionhop.CircuitWarning).",
     OfCircuit{[](const PyCircuit& c) -> py::object { return py::tuple(py::cast(c.warnings)); }}},
};

// The key of an attribute given as OfKey.
const CircuitKey& keyOfField(const CircuitField& field) {
  const CircuitKey* key = findCircuitKey(readerKeyOf(field.name));
  if (key == nullptr)
    throw std::logic_error(std::string("attribute ") + field.name +
                           ": no circuit key of that name");
  return *key;
}

void defineKeyAttribute(py::class_<PyCircuit>& cls, const char* name, const CircuitKey& key,
                        const char* doc) {
  const CircuitKey* of = &key;
  cls.def_property_readonly(
      name, [of](const PyCircuit& c) { return pythonValue(circuitKeyValue(c.circuit, *of)); },
      doc);
}

// One read-only property per row of kCircuitFields, then one for each key of
// the library's table that holds a value of its own and has no row here (a
// key added there is an attribute at once, documented by its key and unit
// until a row gives it words of its own).
void defineCircuitFields(py::class_<PyCircuit>& cls) {
  for (const CircuitField& field : kCircuitFields) {
    checkUnit(field);
    if (std::holds_alternative<OfKey>(field.value))
      defineKeyAttribute(cls, field.name, keyOfField(field), field.doc);
    else
      cls.def_property_readonly(field.name, std::get<OfCircuit>(field.value), field.doc);
  }
  // Names and docstrings that the class keeps until the interpreter exits.
  static std::deque<std::string> texts;
  for (const CircuitKey& key : circuitKeys()) {
    if (key.kind == CircuitKeyKind::kFrequency || key.kind == CircuitKeyKind::kLocator) continue;
    const std::string keyword = keywordOf(key.name);
    bool listed = false;
    for (const CircuitField& field : kCircuitFields) listed = listed || keyword == field.name;
    if (listed) continue;
    const std::string& name = texts.emplace_back(keyword);
    const std::string& doc = texts.emplace_back(
        key.fileKey + " as given" + (key.unit.empty() ? "" : ", " + key.unit) + ".");
    defineKeyAttribute(cls, name.c_str(), key, doc.c_str());
  }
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
  return PyCircuit{reading.circuit, reading.warnings, {}, {}};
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
  if (from.circuit.txAntenna.type == AntennaType::kPattern)
    attachPattern(to.circuit.txAntenna, from.circuit.txAntenna.pattern);
  if (from.circuit.rxAntenna.type == AntennaType::kPattern)
    attachPattern(to.circuit.rxAntenna, from.circuit.rxAntenna.pattern);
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
docs/realism.md), the reception at site 2: noise ('residential', the default,
'city', 'rural', 'quiet-rural', 'remote', or a man-made noise level at 3 MHz in
dBW/Hz such as -145), mode ('SSB', the default, 'FT8', 'CW', ...),
requiredsnr (dB-Hz), bandwidth (Hz), requiredreliability (percent), rxgain
(dBi; see docs/reliability.md), and
frequencies (a list of up to 11 frequencies in MHz, [Freq01] onward); and
txpattern / rxpattern, a site's antenna pattern file (str or os.PathLike, in
the table format of docs/antennas.md, or an antenna file of type 11, 13 or
14) in place of txantenna / rxantenna.
Values may be numbers or text; numbers are passed on without loss. A value
the command line would refuse raises ValueError with its message; an unknown
keyword raises TypeError. What the reader ignores or assumes is reported as an
ionhop.CircuitWarning through the warnings module.

Example: ionhop.Circuit(month=6, ssn=100, lat1=51.5, long1=-0.12, lat2=40.71,
long2=-74.01, power=1000, frequencies=[7.1, 14.2])
)doc");
  defineCircuitFields(circuit);
  circuit.def(py::init(&circuitOfKeywords))
      .def(
          "to_json",
          [](const PyCircuit& c) { return textOf(formatCircuitJson(c.circuit, c.circuit)); },
          "The circuit as the \"circuit\" object of the JSON documents (text): as "
          "completed, with \"asRead\" as read and, when computed, \"reception\".")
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
