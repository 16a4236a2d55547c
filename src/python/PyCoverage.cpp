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
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "PyArrays.h"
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

struct PyCoverageResult {
  Circuit circuit;  // the map-mode circuit that was swept
  CircuitInput input;
  Coefficients coefficients;
  CoverageGrid grid;
  py::object circuitObject;
  py::array fieldStrengthDb, mufMhz, fotMhz, lufMhz, latDeg, longDeg;
  // With reception=True, shaped like fieldStrengthDb; None otherwise.
  py::object snrDb = py::none(), reliability = py::none();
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

// Copies a block's results into the arrays, plane by plane: the block's
// points lie side by side in every plane, so each plane is written as one run
// instead of one value in each of some hundreds of planes per point.
void storeBlock(const CoverageBlock& block, const PlaneLayout& layout, std::int16_t* field,
                double* muf, double* fot, double* luf) {
  const std::int64_t first = block.firstPoint;
  const std::size_t count = block.points.size();
  for (int path = 0; path < kPaths; ++path) {
    for (int h = 0; h < kHoursPerDay; ++h) {
      const std::int64_t at = (path * kHoursPerDay + h) * layout.points + first;
      for (std::size_t i = 0; i < count; ++i) muf[at + i] = block.points[i].mufMhz[path][h];
      for (std::size_t i = 0; i < count; ++i) fot[at + i] = block.points[i].fotMhz[path][h];
      for (std::size_t i = 0; i < count; ++i) luf[at + i] = block.points[i].lufMhz[path][h];
      for (int n = 0; n < layout.frequencies; ++n) {
        const std::int64_t fieldAt =
            ((path * kHoursPerDay + h) * layout.frequencies + n) * layout.points + first;
        for (std::size_t i = 0; i < count; ++i) {
          field[fieldAt + i] = block.points[i].fieldStrengthDb[path][h][n];
        }
      }
    }
  }
}

// Copies a block's SNR and reliability into their arrays, laid out as the
// field strengths.
void storeReception(const CoverageBlock& block, const PlaneLayout& layout, float* snr,
                    float* reliability) {
  const std::int64_t first = block.firstPoint;
  const std::size_t count = block.points.size();
  for (int path = 0; path < kPaths; ++path) {
    for (int h = 0; h < kHoursPerDay; ++h) {
      for (int n = 0; n < layout.frequencies; ++n) {
        const std::int64_t at =
            ((path * kHoursPerDay + h) * layout.frequencies + n) * layout.points + first;
        for (std::size_t i = 0; i < count; ++i) snr[at + i] = block.points[i].snrDbHz[path][h][n];
        for (std::size_t i = 0; i < count; ++i) {
          reliability[at + i] = block.points[i].reliability[path][h][n];
        }
      }
    }
  }
}

// The field strengths of grid point p, all the map file's records are made of.
CoveragePoint loadFieldStrengths(std::int64_t p, const PlaneLayout& layout,
                                 const std::int16_t* field) {
  CoveragePoint point;
  for (int path = 0; path < kPaths; ++path) {
    for (int h = 0; h < kHoursPerDay; ++h) {
      const std::int64_t plane = path * kHoursPerDay + h;
      for (int n = 0; n < layout.frequencies; ++n) {
        point.fieldStrengthDb[path][h][n] =
            field[(plane * layout.frequencies + n) * layout.points + p];
      }
    }
  }
  return point;
}

// The grid point p of the arrays again as the sweep delivered it.
CoveragePoint loadPoint(std::int64_t p, const PlaneLayout& layout, const std::int16_t* field,
                        const double* muf, const double* fot, const double* luf) {
  CoveragePoint point;
  for (int path = 0; path < kPaths; ++path) {
    for (int h = 0; h < kHoursPerDay; ++h) {
      const std::int64_t plane = path * kHoursPerDay + h;
      point.mufMhz[path][h] = muf[plane * layout.points + p];
      point.fotMhz[path][h] = fot[plane * layout.points + p];
      point.lufMhz[path][h] = luf[plane * layout.points + p];
      for (int n = 0; n < layout.frequencies; ++n) {
        point.fieldStrengthDb[path][h][n] =
            field[(plane * layout.frequencies + n) * layout.points + p];
      }
    }
  }
  return point;
}

struct ArrayViews {
  PlaneLayout layout;
  const std::int16_t* field;
  const double *muf, *fot, *luf;
};

ArrayViews viewsOf(const PyCoverageResult& r) {
  return ArrayViews{PlaneLayout{r.grid.pointCount(), userFrequencyCount(r.circuit)},
                    static_cast<const std::int16_t*>(r.fieldStrengthDb.data()),
                    static_cast<const double*>(r.mufMhz.data()),
                    static_cast<const double*>(r.fotMhz.data()),
                    static_cast<const double*>(r.lufMhz.data())};
}

py::bytes mapFileBytes(const PyCoverageResult& r) {
  std::string out;
  {
    py::gil_scoped_release unlocked;
    const ArrayViews v = viewsOf(r);
    out = mapFileHeader(r.circuit);
    out.reserve(out.size() + static_cast<std::size_t>(v.layout.points) * kPaths * kHoursPerDay *
                                 static_cast<std::size_t>(v.layout.frequencies));
    for (std::int64_t p = 0; p < v.layout.points; ++p) {
      appendMapRecords(r.circuit, loadFieldStrengths(p, v.layout, v.field), out);
    }
  }
  return py::bytes(out);
}

std::string coverageJson(const PyCoverageResult& r) {
  py::gil_scoped_release unlocked;
  const ArrayViews v = viewsOf(r);
  const RunSources sources{r.input, r.coefficients};
  CoverageJsonWriter writer(r.circuit, r.grid, sources);
  std::string out = writer.begin();
  for (std::int64_t first = 0; first < v.layout.points; first += kJsonBlockPoints) {
    CoverageBlock block;
    block.firstPoint = first;
    const std::int64_t last = std::min(v.layout.points, first + kJsonBlockPoints);
    for (std::int64_t p = first; p < last; ++p) {
      block.points.push_back(loadPoint(p, v.layout, v.field, v.muf, v.fot, v.luf));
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
  auto pairs = pairsOf(given.input);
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
  r.input = mapped.input;
  r.coefficients = coefficients.coefficients;
  r.grid = coverageGridOf(r.circuit);
  r.circuitObject = circuitObject;
  const auto rowCount = static_cast<py::ssize_t>(r.grid.rowLatDeg.size());
  const auto colCount = static_cast<py::ssize_t>(r.grid.colLongDeg.size());
  const PlaneLayout layout{r.grid.pointCount(), userFrequencyCount(r.circuit)};

  auto field =
      newArray<std::int16_t>({kPaths, kHoursPerDay, layout.frequencies, rowCount, colCount});
  auto muf = newArray<double>({kPaths, kHoursPerDay, rowCount, colCount});
  auto fot = newArray<double>({kPaths, kHoursPerDay, rowCount, colCount});
  auto luf = newArray<double>({kPaths, kHoursPerDay, rowCount, colCount});
  const std::vector<py::ssize_t> receptionShape =
      withReception ? std::vector<py::ssize_t>{kPaths, kHoursPerDay, layout.frequencies, rowCount,
                                               colCount}
                    : std::vector<py::ssize_t>{0};
  auto snr = newArray<float>(receptionShape);
  auto reliability = newArray<float>(receptionShape);
  auto lat = newArray<double>({rowCount});
  auto lon = newArray<double>({colCount});
  std::copy(r.grid.rowLatDeg.begin(), r.grid.rowLatDeg.end(), lat.mutable_data());
  std::copy(r.grid.colLongDeg.begin(), r.grid.colLongDeg.end(), lon.mutable_data());

  std::int16_t* fieldData = field.mutable_data();
  double* mufData = muf.mutable_data();
  double* fotData = fot.mutable_data();
  double* lufData = luf.mutable_data();
  float* snrData = snr.mutable_data();
  float* reliabilityData = reliability.mutable_data();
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
    storeBlock(block, layout, fieldData, mufData, fotData, lufData);
    if (withReception) storeReception(block, layout, snrData, reliabilityData);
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

  r.fieldStrengthDb = field;
  r.mufMhz = muf;
  r.fotMhz = fot;
  r.lufMhz = luf;
  r.latDeg = lat;
  r.longDeg = lon;
  for (py::array* a :
       {&r.fieldStrengthDb, &r.mufMhz, &r.fotMhz, &r.lufMhz, &r.latDeg, &r.longDeg}) {
    makeReadOnly(*a);
  }
  if (withReception) {
    makeReadOnly(snr);
    makeReadOnly(reliability);
    r.snrDb = snr;
    r.reliability = reliability;
  }
  return r;
}

}  // namespace

void registerCoverage(py::module_& m) {
  py::class_<PyCoverageResult>(m, "Coverage", R"doc(
A coverage sweep: site 1 fixed, site 2 at the centre of every cell of a
rows x cols grid over the whole earth (rows north to south, columns west to
east), as the command line's map mode. Arrays are read-only NumPy arrays;
path index 0 is the short path, 1 the long path; hour index h - 1 stands for
h:00 UTC. Made by ionhop.coverage.
)doc")
      .def_readonly("circuit", &PyCoverageResult::circuitObject, "The ionhop.Circuit swept.")
      .def_readonly("field_strength_db", &PyCoverageResult::fieldStrengthDb,
                    "Field strength at each user frequency, dB above 1 uV/m (below -40: no "
                    "signal); int16, shape (2, 24, frequencies, rows, cols).")
      .def_readonly("muf_mhz", &PyCoverageResult::mufMhz,
                    "Maximum usable frequency, MHz; float64, shape (2, 24, rows, cols).")
      .def_readonly("fot_mhz", &PyCoverageResult::fotMhz,
                    "Frequency of optimum traffic, MHz; float64, shape (2, 24, rows, cols).")
      .def_readonly("luf_mhz", &PyCoverageResult::lufMhz,
                    "Lowest usable frequency, MHz; float64, shape (2, 24, rows, cols).")
      .def_readonly("snr_db", &PyCoverageResult::snrDb,
                    "With coverage(reception=True): the median SNR at each user frequency, "
                    "dB-Hz (as Prediction.snr_db, with the point as receiver); float32, shaped "
                    "like field_strength_db. None otherwise.")
      .def_readonly("reliability", &PyCoverageResult::reliability,
                    "With coverage(reception=True): the circuit reliability at each user "
                    "frequency, 0..1 (as Prediction.reliability); float32, shaped like "
                    "field_strength_db. None otherwise.")
      .def_readonly("lat_deg", &PyCoverageResult::latDeg,
                    "Latitude of each row's cell centres, degrees north, north to south; "
                    "float64, shape (rows,).")
      .def_readonly("long_deg", &PyCoverageResult::longDeg,
                    "Longitude of each column's cell centres, degrees east, west to east; "
                    "float64, shape (cols,).")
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
