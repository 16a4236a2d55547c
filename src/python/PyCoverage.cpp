// ionhop.coverage and ionhop.Coverage: the library's coverage sweep (site 2
// over a latitude/longitude grid) into NumPy arrays, the map file rebuilt
// from them.
//
// The sweep runs on a thread of its own without the GIL. The calling thread
// waits for it, waking at each delivered block and at least every
// kSignalCheckInterval: with the GIL taken again it runs Python's signal
// handlers (Ctrl-C raises KeyboardInterrupt there, which must happen on the
// main thread) and calls the progress callback; an exception from either
// sets the sweep's cancel flag, waits for the sweep to stop, and is raised.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "PyArrays.h"
#include "PyFields.h"
#include "PyModule.h"

namespace ionhop::python {
namespace {

constexpr int kPaths = 2;

// How long Ctrl-C may wait for the calling thread to look at it.
constexpr std::chrono::milliseconds kSignalCheckInterval{50};

// More threads than this is a mistake, not a request.
constexpr long kMaxThreads = 1024;

// Points handed to the JSON writer at a time.
constexpr std::int64_t kJsonBlockPoints = 4096;

// How an attribute's array is made of the sweep; the kind of member gives its
// dtype and shape.
template <typename T>
using PerFrequency = std::array<std::array<std::array<T, kMaxUserFrequencies>, kHoursPerDay>, 2>;
// float64 (2, 24, rows, cols): [path][hour - 1] of each point.
using HourPlanes = std::array<std::array<double, kHoursPerDay>, 2> CoveragePoint::*;
// int16 (2, 24, frequencies, rows, cols): [path][hour - 1][user frequency] of each point.
using FrequencyLevels = PerFrequency<std::int16_t> CoveragePoint::*;
// float32, shaped as FrequencyLevels: the reception's, made only with
// coverage(reception=True) (None otherwise).
using ReceptionPlanes = PerFrequency<float> CoveragePoint::*;
// float64 (n,): an axis of the grid.
using GridAxis = std::vector<double> CoverageGrid::*;
using CoverageValue = std::variant<HourPlanes, FrequencyLevels, ReceptionPlanes, GridAxis>;
using CoverageField = Field<CoverageValue>;

// The attributes of ionhop.Coverage, in the order of its documentation.
const CoverageField kCoverageFields[] = {
    {"field_strength_db", "dB above 1 uV/m",
     "Field strength at each user frequency, dB above 1 uV/m (below -40: no "
     "signal); int16, shape (2, 24, frequencies, rows, cols).",
     &CoveragePoint::fieldStrengthDb},
    {"muf_mhz", "MHz", "Maximum usable frequency, MHz; float64, shape (2, 24, rows, cols).",
     &CoveragePoint::mufMhz},
    {"fot_mhz", "MHz", "Frequency of optimum traffic, MHz; float64, shape (2, 24, rows, cols).",
     &CoveragePoint::fotMhz},
    {"luf_mhz", "MHz", "Lowest usable frequency, MHz; float64, shape (2, 24, rows, cols).",
     &CoveragePoint::lufMhz},
    {"snr_db", "dB-Hz",
     "With coverage(reception=True): the median SNR at each user frequency, "
     "dB-Hz (as Prediction.snr_db, with the point as receiver); float32, shaped "
     "like field_strength_db. None otherwise.",
     &CoveragePoint::snrDbHz},
    {"reliability", "0..1",
     "With coverage(reception=True): the circuit reliability at each user "
     "frequency, 0..1 (as Prediction.reliability); float32, shaped like "
     "field_strength_db. None otherwise.",
     &CoveragePoint::reliability},
    {"lat_deg", "degrees",
     "Latitude of each row's cell centres, degrees north, north to south; "
     "float64, shape (rows,).",
     &CoverageGrid::rowLatDeg},
    {"long_deg", "degrees",
     "Longitude of each column's cell centres, degrees east, west to east; "
     "float64, shape (cols,).",
     &CoverageGrid::colLongDeg},
};
constexpr std::size_t kCoverageFieldCount = std::size(kCoverageFields);

struct PyCoverageResult {
  Circuit circuit;  // the map-mode circuit that was swept, as read and completed
  Coefficients coefficients;
  CoverageGrid grid;
  py::object circuitObject;
  // arrays[i] for kCoverageFields[i], None for the reception's without
  // reception=True; data[i] its values (nullptr for None).
  std::vector<py::object> arrays;
  std::vector<void*> data;
};

// Where the arrays hold a grid point: planes of rows x columns values, one
// per path and hour (and user frequency), point p of plane q at q * points + p.
struct PlaneLayout {
  std::int64_t points;  // rows x columns
  int frequencies;      // user frequencies
};

// A whole-number argument: an int or anything with __index__, not a bool.
py::int_ wholeNumber(const py::handle& value, const char* name) {
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
    throw py::type_error(std::string("coverage() argument '") + name +
                         "': " + py::repr(value).cast<std::string>() + " is not a whole number");
  }
  return py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
}

std::string wholeNumberText(const py::handle& value, const char* name) {
  return py::str(py::handle(wholeNumber(value, name))).cast<std::string>();
}

// The array of one attribute, not yet filled (a grid axis is).
struct ArrayAllocator {
  const CoverageGrid& grid;
  const PlaneLayout& layout;
  bool withReception;
  py::object operator()(HourPlanes) const {
    return newArray<double>({kPaths, kHoursPerDay, rows(), cols()});
  }
  py::object operator()(FrequencyLevels) const {
    return newArray<std::int16_t>({kPaths, kHoursPerDay, layout.frequencies, rows(), cols()});
  }
  py::object operator()(ReceptionPlanes) const {
    if (!withReception) return py::none();
    return newArray<float>({kPaths, kHoursPerDay, layout.frequencies, rows(), cols()});
  }
  py::object operator()(GridAxis axis) const {
    const std::vector<double>& values = grid.*axis;
    auto a = newArray<double>({static_cast<py::ssize_t>(values.size())});
    std::copy(values.begin(), values.end(), a.mutable_data());
    return a;
  }
  py::ssize_t rows() const { return static_cast<py::ssize_t>(grid.rowLatDeg.size()); }
  py::ssize_t cols() const { return static_cast<py::ssize_t>(grid.colLongDeg.size()); }
};

// Copies a block's results into the arrays (kIntoArrays), or grid points
// back out of them, plane by plane: the block's points lie side by side in
// every plane, so each plane is written as one run instead of one value in
// each of some hundreds of planes per point.
template <bool kIntoArrays>
struct PlaneCopy {
  using Point = std::conditional_t<kIntoArrays, const CoveragePoint, CoveragePoint>;
  const PlaneLayout& layout;
  std::int64_t first;  // the grid point of points[0]
  Point* points;
  std::size_t count;
  void* data;  // the attribute's array (nullptr for None)

  template <typename T, typename Value>
  static void transfer(Value& value, T& inArray) {
    if constexpr (kIntoArrays)
      inArray = value;
    else
      value = inArray;
  }
  void operator()(HourPlanes plane) const {
    auto* array = static_cast<double*>(data);
    for (int path = 0; path < kPaths; ++path) {
      for (int h = 0; h < kHoursPerDay; ++h) {
        const std::int64_t at = (path * kHoursPerDay + h) * layout.points + first;
        for (std::size_t i = 0; i < count; ++i)
          transfer((points[i].*plane)[path][h], array[at + i]);
      }
    }
  }
  template <typename T>
  void frequencyPlanes(PerFrequency<T> CoveragePoint::*plane) const {
    if (data == nullptr) return;
    auto* array = static_cast<T*>(data);
    for (int path = 0; path < kPaths; ++path) {
      for (int h = 0; h < kHoursPerDay; ++h) {
        for (int n = 0; n < layout.frequencies; ++n) {
          const std::int64_t at =
              ((path * kHoursPerDay + h) * layout.frequencies + n) * layout.points + first;
          for (std::size_t i = 0; i < count; ++i)
            transfer((points[i].*plane)[path][h][n], array[at + i]);
        }
      }
    }
  }
  void operator()(FrequencyLevels plane) const { frequencyPlanes(plane); }
  void operator()(ReceptionPlanes plane) const { frequencyPlanes(plane); }
  void operator()(GridAxis) const {}
};

void storeBlock(const CoverageBlock& block, const PlaneLayout& layout,
                const std::vector<void*>& data) {
  for (std::size_t f = 0; f < kCoverageFieldCount; ++f) {
    std::visit(PlaneCopy<true>{layout, block.firstPoint, block.points.data(), block.points.size(),
                               data[f]},
               kCoverageFields[f].value);
  }
}

// The grid point p of the arrays again as the sweep delivered it, without
// the reception (which neither the map file nor the JSON document holds);
// with onlyFieldStrengths, the field strengths alone, all the map file's
// records are made of.
CoveragePoint loadPoint(std::int64_t p, const PlaneLayout& layout, const PyCoverageResult& r,
                        bool onlyFieldStrengths) {
  CoveragePoint point;
  for (std::size_t f = 0; f < kCoverageFieldCount; ++f) {
    const CoverageValue& value = kCoverageFields[f].value;
    const bool wanted = std::holds_alternative<FrequencyLevels>(value) ||
                        (!onlyFieldStrengths && std::holds_alternative<HourPlanes>(value));
    if (wanted) std::visit(PlaneCopy<false>{layout, p, &point, 1, r.data[f]}, value);
  }
  return point;
}

PlaneLayout layoutOf(const PyCoverageResult& r) {
  return PlaneLayout{r.grid.pointCount(), userFrequencyCount(r.circuit)};
}

py::bytes mapFileBytes(const PyCoverageResult& r) {
  std::string out;
  {
    py::gil_scoped_release unlocked;
    const PlaneLayout layout = layoutOf(r);
    out = mapFileHeader(r.circuit);
    out.reserve(out.size() + static_cast<std::size_t>(layout.points) * kPaths * kHoursPerDay *
                                 static_cast<std::size_t>(layout.frequencies));
    for (std::int64_t p = 0; p < layout.points; ++p) {
      appendMapRecords(r.circuit, loadPoint(p, layout, r, true), out);
    }
  }
  return py::bytes(out);
}

std::string coverageJson(const PyCoverageResult& r) {
  py::gil_scoped_release unlocked;
  const PlaneLayout layout = layoutOf(r);
  const RunSources sources{r.circuit, r.coefficients};
  CoverageJsonWriter writer(r.circuit, r.grid, sources);
  std::string out = writer.begin();
  for (std::int64_t first = 0; first < layout.points; first += kJsonBlockPoints) {
    CoverageBlock block;
    block.firstPoint = first;
    const std::int64_t last = std::min(layout.points, first + kJsonBlockPoints);
    for (std::int64_t p = first; p < last; ++p) {
      block.points.push_back(loadPoint(p, layout, r, false));
    }
    out += writer.block(block);
  }
  return out + writer.end();
}

py::str coverageJsonText(const PyCoverageResult& r) { return textOf(coverageJson(r)); }

// The sweep's own thread and what it leaves behind. Destroying it cancels
// the sweep and waits for it, without the GIL, so that no exception path
// leaves it writing into freed arrays.
class SweepThread {
 public:
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable changed;
  bool finished = false;
  std::int64_t pointsDone = 0;
  SweepOutcome outcome = SweepOutcome::kCompleted;
  std::exception_ptr failure;
  std::thread thread;

  ~SweepThread() { stop(); }

  void stop() {
    if (!thread.joinable()) return;
    cancel.store(true);
    py::gil_scoped_release unlocked;
    thread.join();
  }

  void join() {
    if (!thread.joinable()) return;
    py::gil_scoped_release unlocked;
    thread.join();
  }
};

PyCoverageResult coverageOf(const py::object& circuitObject, const py::object& coefficientsObject,
                            const py::object& rows, const py::object& cols,
                            const py::object& threads, const py::object& progress,
                            const py::object& reception) {
  const PyCircuit& given = circuitArgument(circuitObject, "coverage");
  const PyCoefficients& coefficients = coefficientsArgument(coefficientsObject, "coverage");
  // The same circuit in map mode with this grid, read and checked again so
  // that a grid is refused as the command line refuses [Nb-Lat]/[Nb-Long].
  auto pairs = pairsOf(given.circuit);
  pairs.emplace_back("output", "Map");
  pairs.emplace_back("nb-lat", wholeNumberText(rows, "rows"));
  pairs.emplace_back("nb-long", wholeNumberText(cols, "cols"));
  PyCircuit mapped = readCircuitPairs(pairs, given.warnings);
  keepPatterns(given, mapped);

  unsigned threadCount = 0;
  if (!threads.is_none()) {
    const py::int_ count = wholeNumber(threads, "threads");
    int overflow = 0;
    const long long countValue = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
    if (overflow != 0 || countValue < 1 || countValue > kMaxThreads) {
      throw py::value_error("threads " + py::str(py::handle(count)).cast<std::string>() +
                            ": the thread count must be from 1 to " + std::to_string(kMaxThreads) +
                            ", or None for every CPU this process may run on (" +
                            std::to_string(availableCpuCount()) + ")");
    }
    threadCount = static_cast<unsigned>(countValue);
  }
  if (!progress.is_none() && !PyCallable_Check(progress.ptr())) {
    throw py::type_error(
        "coverage() argument 'progress': " + py::repr(progress).cast<std::string>() +
        " is not callable; give a function of (points_done, point_count) or None");
  }

  if (!PyBool_Check(reception.ptr())) {
    throw py::type_error("coverage() argument 'reception': " +
                         py::repr(reception).cast<std::string>() + " is not True or False");
  }
  const bool withReception = reception.cast<bool>();

  PyCoverageResult r;
  r.circuit = mapped.circuit;
  r.coefficients = coefficients.coefficients;
  r.grid = coverageGridOf(r.circuit);
  r.circuitObject = circuitObject;
  const PlaneLayout layout = layoutOf(r);
  const ArrayAllocator allocate{r.grid, layout, withReception};
  for (const CoverageField& field : kCoverageFields) {
    r.arrays.push_back(std::visit(allocate, field.value));
    r.data.push_back(r.arrays.back().is_none()
                         ? nullptr
                         : py::reinterpret_borrow<py::array>(r.arrays.back()).mutable_data());
  }
  const CoefficientTables& tables = *r.coefficients.tables;

  // Declared before the sweep's thread, which uses them until it is joined.
  CoverageOptions options;
  CoverageSink sink;
  SweepThread sweep;
  options.threads = threadCount;
  options.cancel = &sweep.cancel;
  options.withReception = withReception;
  options.progress = [&sweep](std::int64_t done, std::int64_t) {
    {
      std::lock_guard<std::mutex> lock(sweep.mutex);
      sweep.pointsDone = done;
    }
    sweep.changed.notify_one();
  };
  sink = [&](const CoverageBlock& block) {
    storeBlock(block, layout, r.data);
    return true;
  };
  sweep.thread = std::thread([&] {
    try {
      sweep.outcome = sweepCoverage(r.circuit, tables, r.grid, options, sink);
    } catch (...) {
      sweep.failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(sweep.mutex);
      sweep.finished = true;
    }
    sweep.changed.notify_one();
  });

  std::int64_t reported = -1;
  for (;;) {
    bool finished = false;
    std::int64_t done = 0;
    {
      py::gil_scoped_release unlocked;
      std::unique_lock<std::mutex> lock(sweep.mutex);
      sweep.changed.wait_for(lock, kSignalCheckInterval,
                             [&] { return sweep.finished || sweep.pointsDone != reported; });
      finished = sweep.finished;
      done = sweep.pointsDone;
    }
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();  // ~SweepThread cancels
    if (!progress.is_none() && done != reported) {
      reported = done;
      progress(done, layout.points);
    }
    reported = done;
    if (finished) break;
  }
  sweep.join();
  if (sweep.failure) std::rethrow_exception(sweep.failure);
  if (sweep.outcome != SweepOutcome::kCompleted) {
    throw std::runtime_error("the coverage sweep stopped before its end");
  }

  for (py::object& array : r.arrays) {
    if (array.is_none()) continue;
    auto filled = py::reinterpret_borrow<py::array>(array);
    makeReadOnly(filled);
    array = filled;
  }
  return r;
}

}  // namespace

void registerCoverage(py::module_& m) {
  py::class_<PyCoverageResult> coverage(m, "Coverage", R"doc(
A coverage sweep: site 1 fixed, site 2 at the centre of every cell of a
rows x cols grid over the whole earth (rows north to south, columns west to
east), as the command line's map mode. Arrays are read-only NumPy arrays;
path index 0 is the short path, 1 the long path; hour index h - 1 stands for
h:00 UTC. Made by ionhop.coverage.
)doc");
  coverage.def_readonly("circuit", &PyCoverageResult::circuitObject, "The ionhop.Circuit swept.");
  defineFields(coverage, std::span<const CoverageField>(kCoverageFields));
  coverage
      .def_property_readonly(
          "frequencies_mhz",
          [](const PyCoverageResult& r) {
            const std::vector<double> given = userFrequenciesMhz(r.circuit);
            auto mhz = newArray<double>({static_cast<py::ssize_t>(given.size())});
            std::copy(given.begin(), given.end(), mhz.mutable_data());
            return mhz;
          },
          "User frequencies, MHz; float64, shape (frequencies,).")
      .def("map_file_bytes", &mapFileBytes,
           "The map file, byte for byte what the command line writes for this circuit in "
           "map mode with this grid: the header line, then one S-unit character per grid "
           "point, path, hour and frequency.")
      .def("to_json", &coverageJsonText,
           "The sweep as a JSON document (text): circuit, coefficient file, grid and every "
           "grid point's results.");

  m.def("available_cpu_count", &availableCpuCount,
        "The CPUs this process may run on (its affinity mask): the thread count of "
        "coverage(threads=None).");

  m.def("coverage", &coverageOf, py::arg("circuit"), py::arg("coefficients"), py::arg("rows"),
        py::arg("cols"), py::arg("threads") = py::none(), py::arg("progress") = py::none(),
        py::arg("reception") = false,
        R"doc(
Sweeps site 2 of a circuit over a rows x cols grid of the whole earth, as the
command line's map mode does ([Output] Map, [Nb-Lat] rows, [Nb-Long] cols).

circuit: ionhop.Circuit; coefficients: ionhop.Coefficients; rows, cols:
grid size, whole numbers 1 to 32767 (refused as the command line refuses
[Nb-Lat] and [Nb-Long]: ValueError); threads: worker threads, 1 to 1024, or
None for every CPU this process may run on (the results are the same, bit
for bit, for every count); progress: None or a function
progress(points_done, point_count), called on the calling thread as the
sweep advances; reception: True to compute also the SNR and the reliability
of every point, hour and user frequency with the circuit's reception
settings (Coverage.snr_db, Coverage.reliability; the sweep takes longer).
Returns an ionhop.Coverage.

The sweep runs without the GIL. Ctrl-C (or an exception raised by progress)
stops it soon and is raised (KeyboardInterrupt).
)doc");
}

}  // namespace ionhop::python
