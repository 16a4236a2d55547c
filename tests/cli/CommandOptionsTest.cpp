#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ionhop/CircuitReader.h"
#include "ionhop/Coefficients.h"
#include "ionhop/Coverage.h"
#include "ionhop/Format.h"
#include "ionhop/Prediction.h"
#include "support/RunProgram.h"

// The options of the built program: each one that runs, and each wrong one
// (one line naming the option, the value and what is accepted, exit 2, no
// file written).

namespace ionhop {
namespace {

using testing::makeScratchDirWithCoefficients;
using testing::readFile;
using testing::runIonhopIn;
using testing::runShellIn;
using testing::shellQuote;
using testing::writeFile;

const std::string kMapCircuit = testing::kAcceptedCircuit +
                                "[Output] Map\n[Nb-Lat] 4\n[Nb-Long] 6\n";

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CommandOptions, HelpAndVersionExitZero) {
  const auto dir = makeScratchDirWithCoefficients("help");
  auto r = runIonhopIn(dir, {"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardError, "");
  EXPECT_EQ(r.standardOutput.rfind("Usage: ionhop [options] inputfile outputfile\n", 0), 0u);
  for (const char* option : {"--help", "--version", "--coefficients FILE", "--threads N",
                             "--format FORMAT", "--quiet", "IONHOP_COEFFICIENTS"})
    EXPECT_NE(r.standardOutput.find(option), std::string::npos) << option;
  // Help wins over the file names and over the other options.
  EXPECT_EQ(runIonhopIn(dir, {"--quiet", "--help", "a", "b"}).exitStatus, 0);

  r = runIonhopIn(dir, {"--version"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardOutput, "ionhop 0.3\n");
  EXPECT_EQ(r.standardError, "");
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"zormuf2.dat"});
  std::filesystem::remove_all(dir);
}

TEST(CommandOptions, WrongOptionsNameTheOptionAndWhatIsAccepted) {
  const auto dir = makeScratchDirWithCoefficients("badoption");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  const std::string summary =
      "; the options are --help, --version, --coefficients FILE, --threads N, "
      "--format report|map|json|csv, --method defined|ccir|ccir-p533, --tx-pattern FILE, "
      "--rx-pattern FILE and --quiet, before the two file names\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // after "\nionhop: "
  } cases[] = {
      {{"--threads", "0"}, "--threads 0: the number of threads must be a whole number from 1 to 1024\n"},
      {{"--threads", "1025"},
       "--threads 1025: the number of threads must be a whole number from 1 to 1024\n"},
      {{"--threads", "two"},
       "--threads two: the number of threads must be a whole number from 1 to 1024\n"},
      {{"--threads", "-3"},
       "--threads -3: the number of threads must be a whole number from 1 to 1024\n"},
      {{"--threads=2.5"},
       "--threads 2.5: the number of threads must be a whole number from 1 to 1024\n"},
      {{"--format", "xml"}, "--format xml: the format must be report, map, json or csv\n"},
      {{"--format", "Report"}, "--format Report: the format must be report, map, json or csv\n"},
      {{"--coefficients", ""}, "--coefficients \"\": the coefficient file must be named\n"},
      {{"--method", "ccir2"}, "--method ccir2: the method must be defined, ccir or ccir-p533\n"},
      {{"--method", "p533"}, "--method p533: the method must be defined, ccir or ccir-p533\n"},
      {{"--tx-pattern", ""}, "--tx-pattern \"\": the antenna pattern file must be named\n"},
      {{"--rx-pattern", "a", "--rx-pattern", "b"},
       "--rx-pattern is given 2 times: it takes one value, the name of an antenna pattern file\n"},
      {{"--bogus"}, "The following argument was not expected: --bogus" + summary},
      {{"-x"}, "The following argument was not expected: -x" + summary},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("circuit.txt");
    args.push_back("out.txt");
    const auto r = runIonhopIn(dir, args);
    SCOPED_TRACE(args.front());
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.standardError, "\nionhop: " + c.message);
    EXPECT_EQ(r.standardOutput, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  }
  // An option without its value.
  const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt", "--threads"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.standardError, "\nUsage: ionhop inputfile outputfile\n");
  struct ValueCase {
    std::vector<std::string> args;
    std::string message;
  } valueCases[] = {
      {{"--threads"}, "--threads needs a value: a whole number from 1 to 1024\n"},
      {{"--format"}, "--format needs a value: report, map, json or csv\n"},
      {{"--coefficients"}, "--coefficients needs a value: the name of a coefficient file\n"},
      {{"--threads", "2", "--threads=3", "a", "b"},
       "--threads is given 2 times: it takes one value, a whole number from 1 to 1024\n"},
      {{"--format", "map", "--format", "csv", "a", "b"},
       "--format is given 2 times: it takes one value, report, map, json or csv\n"},
  };
  for (const ValueCase& c : valueCases) {
    const auto missing = runIonhopIn(dir, c.args);
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_EQ(missing.standardError, "\nionhop: " + c.message);
  }
  std::filesystem::remove_all(dir);
}

// --method chooses how the path MUF is found; the JSON names the method
// when it is not the defined one, so a defined run's document is as before.
TEST(CommandOptions, MethodOptionChoosesThePathMufAndTheJsonSaysWhich) {
  const auto dir = makeScratchDirWithCoefficients("method");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  const auto defined = runIonhopIn(dir, {"--quiet", "--format", "json", "circuit.txt", "d.json"});
  ASSERT_EQ(defined.exitStatus, 0) << defined.standardError;
  const auto explicitDefault =
      runIonhopIn(dir, {"--quiet", "--format", "json", "--method", "defined", "circuit.txt",
                        "e.json"});
  ASSERT_EQ(explicitDefault.exitStatus, 0) << explicitDefault.standardError;
  EXPECT_EQ(readFile(dir / "d.json"), readFile(dir / "e.json"));
  EXPECT_EQ(readFile(dir / "d.json").find("\"method\""), std::string::npos);
  const auto ccir = runIonhopIn(
      dir, {"--quiet", "--format", "json", "--method", "ccir", "circuit.txt", "c.json"});
  ASSERT_EQ(ccir.exitStatus, 0) << ccir.standardError;
  const std::string doc = readFile(dir / "c.json");
  EXPECT_NE(doc.find("\"asRead\":{"), std::string::npos);
  EXPECT_NE(doc.find("\"method\":\"ccir\"}"), std::string::npos) << doc.substr(0, 800);
  EXPECT_NE(doc, readFile(dir / "d.json"));
  // [Method] in the circuit file chooses the same; --method replaces it.
  writeFile(dir / "ccir.txt", testing::kAcceptedCircuit + "[Method] ccir\n");
  ASSERT_EQ(runIonhopIn(dir, {"--quiet", "--format", "json", "ccir.txt", "f.json"}).exitStatus, 0);
  const std::string fromFile = readFile(dir / "f.json");
  EXPECT_NE(fromFile.find("\"method\":\"ccir\"}"), std::string::npos);
  EXPECT_EQ(fromFile.substr(fromFile.find("\"paths\"")), doc.substr(doc.find("\"paths\"")));
  ASSERT_EQ(runIonhopIn(dir, {"--quiet", "--method", "defined", "--format", "json", "ccir.txt",
                              "g.json"})
                .exitStatus,
            0);
  const std::string overridden = readFile(dir / "g.json");
  EXPECT_EQ(overridden.substr(overridden.find("\"paths\"")),
            readFile(dir / "d.json").substr(readFile(dir / "d.json").find("\"paths\"")));
  // Without its maps the ccir method ends the run with a message naming where
  // it looked; the output file is not written.
  const auto noMaps = runShellIn(
      dir, "IONHOP_CCIR_DIR=" + shellQuote((dir / "nowhere").string()) + " " +
               shellQuote(IONHOP_BINARY) + " --quiet --method ccir circuit.txt m.txt");
  EXPECT_EQ(noMaps.exitStatus, 1);
  EXPECT_NE(noMaps.standardError.find((dir / "nowhere").string()), std::string::npos)
      << noMaps.standardError;
  EXPECT_NE(noMaps.standardError.find("IONHOP_CCIR_DIR"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "m.txt"));
  std::filesystem::remove_all(dir);
}

// Options come before the two file names: after the first name every word
// is a file name, so options after them are a wrong count of names.
TEST(CommandOptions, OptionsAfterTheFileNamesAreFileNames) {
  const auto dir = makeScratchDirWithCoefficients("order");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  for (const auto& args : {std::vector<std::string>{"circuit.txt", "out.txt", "--quiet"},
                           std::vector<std::string>{"--quiet", "circuit.txt"},
                           std::vector<std::string>{"--quiet"}}) {
    const auto r = runIonhopIn(dir, args);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.standardError, "\nUsage: ionhop inputfile outputfile\n");
  }
  // "--" ends the options: a circuit file whose name begins with "-".
  writeFile(dir / "-circuit.txt", testing::kAcceptedCircuit);
  const auto r = runIonhopIn(dir, {"--quiet", "--", "-circuit.txt", "out.txt"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_EQ(readFile(dir / "out.txt").rfind("Ionhop v0.3", 0), 0u);
  std::filesystem::remove_all(dir);
}

TEST(CommandOptions, QuietThreadsAndFormat) {
  const auto dir = makeScratchDirWithCoefficients("options");
  writeFile(dir / "report.txt", testing::kAcceptedCircuit);
  writeFile(dir / "map.txt", kMapCircuit);

  // The defined runs.
  auto r = runIonhopIn(dir, {"report.txt", "report.out"});
  ASSERT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardError, "\n");
  const std::string report = readFile(dir / "report.out");
  r = runIonhopIn(dir, {"map.txt", "map.out"});
  ASSERT_EQ(r.exitStatus, 0);
  const std::string map = readFile(dir / "map.out");
  ASSERT_EQ(map.rfind("ionhop 4 6 2\n", 0), 0u);
  EXPECT_NE(r.standardError.find("Time: "), std::string::npos);

  // --quiet: the same files, nothing on standard error.
  r = runIonhopIn(dir, {"--quiet", "report.txt", "quiet.out"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardError, "");
  EXPECT_TRUE(readFile(dir / "quiet.out") == report);
  r = runIonhopIn(dir, {"--quiet", "map.txt", "quiet.out"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardError, "");
  EXPECT_TRUE(readFile(dir / "quiet.out") == map);

  // --threads: the same map for one and two threads.
  for (const char* threads : {"1", "2"}) {
    r = runIonhopIn(dir, {"--threads", threads, "map.txt", "threads.out"});
    EXPECT_EQ(r.exitStatus, 0) << threads;
    EXPECT_TRUE(readFile(dir / "threads.out") == map) << threads;
  }

  // --format: report and map named as the file would name them; a map
  // circuit as a report predicts its site 2, a report circuit as a map sweeps
  // its grid keys (default 1 x 1).
  r = runIonhopIn(dir, {"--format", "map", "map.txt", "format.out"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(readFile(dir / "format.out") == map);
  r = runIonhopIn(dir, {"--format=report", "report.txt", "format.out"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(readFile(dir / "format.out") == report);
  r = runIonhopIn(dir, {"--format", "report", "map.txt", "format.out"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(readFile(dir / "format.out") == report);
  writeFile(dir / "grid.txt", testing::kAcceptedCircuit + "[Nb-Lat] 4\n[Nb-Long] 6\n");
  r = runIonhopIn(dir, {"--format", "map", "grid.txt", "format.out"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(readFile(dir / "format.out") == map);
  // As a map the grid counts are checked as a map's.
  writeFile(dir / "grid.txt", testing::kAcceptedCircuit + "[Nb-Lat] 0\n");
  r = runIonhopIn(dir, {"--format", "map", "grid.txt", "format.out"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.standardError,
            "\ngrid.txt: [Nb-Lat] 0: in map mode the number of grid rows must be a whole number "
            "from 1 to 32767\n");
  std::filesystem::remove_all(dir);
}

// The coefficient file: --coefficients, else $IONHOP_COEFFICIENTS, else
// zormuf2.dat in the working folder; messages name the file used.
TEST(CommandOptions, CoefficientFileFromOptionAndEnvironment) {
  const auto dir = makeScratchDirWithCoefficients("coefficients");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  ASSERT_EQ(runIonhopIn(dir, {"circuit.txt", "expected.out"}).exitStatus, 0);
  const std::string expected = readFile(dir / "expected.out");
  std::filesystem::create_directories(dir / "tables");
  std::filesystem::rename(dir / "zormuf2.dat", dir / "tables" / "mine.dat");
  const std::string binary = IONHOP_BINARY;

  auto r = runIonhopIn(dir, {"--coefficients", "tables/mine.dat", "circuit.txt", "a.out"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(readFile(dir / "a.out") == expected);

  r = runShellIn(dir, "IONHOP_COEFFICIENTS=tables/mine.dat " + binary + " circuit.txt b.out");
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(readFile(dir / "b.out") == expected);

  // The option wins over the environment; the message names the file, and a
  // second line where it was looked for, how to name one and the file
  // shipped with ionhop (the build tree's share/ionhop/zormuf2.dat here).
  const std::string shipped = shippedCoefficientPath();
  ASSERT_NE(shipped, "");
  for (const std::string& named : {std::string("IONHOP_COEFFICIENTS=tables/mine.dat ") + binary +
                                       " --coefficients nowhere.dat",
                                   std::string("IONHOP_COEFFICIENTS=nowhere.dat ") + binary}) {
    r = runShellIn(dir, named + " circuit.txt c.out");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.standardError, "\n\nUnable to open/read 'nowhere.dat'\n\nionhop: no coefficient file at " +
                                   (dir / "nowhere.dat").string() +
                                   "; name one with --coefficients FILE or "
                                   "IONHOP_COEFFICIENTS=FILE, for example the one shipped with "
                                   "ionhop: " + shipped + "\n");
  }
  // Without either: zormuf2.dat in the working folder, which is gone now;
  // the message is the one of a run without options, alone.
  r = runIonhopIn(dir, {"circuit.txt", "d.out"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.standardError, "\n\nUnable to open/read 'zormuf2.dat'\n\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "c.out"));
  EXPECT_FALSE(std::filesystem::exists(dir / "d.out"));
  std::filesystem::remove_all(dir);
}

// Warning lines come before the run's own lines, each "FILE: warning: ".
TEST(CommandOptions, WarningLinesOnStandardError) {
  const auto dir = makeScratchDirWithCoefficients("warnings");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit + "[Power] 1 watt\n[Percent] 37\n");
  const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardError,
            "circuit.txt: warning: [Power] 1 watt: the text \"watt\" after the number is ignored; "
            "read as 1 W\n"
            "circuit.txt: warning: [Percent] 37: computed as 90 percent of the time (the model "
            "holds 10, 50 and 90; any other value is taken as 90)\n\n");
  // The report keeps its defined bytes: 1 W and "for 37 percent".
  const std::string out = readFile(dir / "out.txt");
  EXPECT_NE(out.find("Power   :     1 W"), std::string::npos);
  EXPECT_NE(out.find("for 37 percent"), std::string::npos);
  // A refused circuit gives its one line only, without the warnings.
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit + "[Power] 1 watt\n[Month] 13\n");
  const auto refused = runIonhopIn(dir, {"circuit.txt", "out.txt"});
  EXPECT_EQ(refused.standardError,
            "\ncircuit.txt: [Month] 13: the month must be a whole number from 1 to 12\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop

namespace ionhop {
namespace {

// --format json and csv write the library's documents for the circuit as
// read and the coefficient file as named, byte for byte.
TEST(CommandOptions, JsonAndCsvAreTheLibraryDocuments) {
  const auto dir = testing::makeScratchDirWithCoefficients("json");
  const std::string tables = (dir / "zormuf2.dat").string();
  writeFile(dir / "report.txt", testing::kAcceptedCircuit + "[Power] 500 W\n");
  writeFile(dir / "map.txt", kMapCircuit);
  const Coefficients coefficients = loadCoefficients(tables);

  const CircuitReading report = readCircuitFile((dir / "report.txt").string());
  ASSERT_TRUE(report.accepted());
  const Prediction prediction = predict(report.circuit, coefficients);
  RunSources sources;
  sources.input = report.input;
  sources.coefficients = coefficients;

  auto r = runIonhopIn(dir, {"--coefficients", tables, "--format", "json", "report.txt", "p.json"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(readFile(dir / "p.json") == formatJson(prediction, sources) + "\n");
  EXPECT_NE(readFile(dir / "p.json").find(coefficients.sha256), std::string::npos);
  r = runIonhopIn(dir, {"--coefficients", tables, "--format", "csv", "report.txt", "p.csv"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(readFile(dir / "p.csv") == formatCsv(prediction));

  // A map circuit in JSON: the coverage document of its grid, streamed.
  const CircuitReading map = readCircuitFile((dir / "map.txt").string());
  ASSERT_TRUE(map.accepted());
  RunSources mapSources;
  mapSources.input = map.input;
  mapSources.coefficients = coefficients;
  const CoverageGrid grid = coverageGridOf(map.circuit);
  CoverageJsonWriter writer(map.circuit, grid, mapSources);
  std::string expected = writer.begin();
  CoverageOptions options;
  options.threads = 1;
  sweepCoverage(map.circuit, *coefficients.tables, grid, options, [&](const CoverageBlock& b) {
    expected += writer.block(b);
    return true;
  });
  expected += writer.end() + "\n";
  r = runIonhopIn(dir, {"--coefficients", tables, "--quiet", "--threads", "2", "--format",
                        "json", "map.txt", "c.json"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_EQ(r.standardError, "");
  EXPECT_TRUE(readFile(dir / "c.json") == expected);
  std::filesystem::remove_all(dir);
}

// A name that is not UTF-8 (Latin-1 "Troms\xf8") runs in every format: the
// report prints its bytes as read, the JSON documents (single and coverage)
// give U+FFFD for the byte, and no temporary file is left behind.
TEST(CommandOptions, NamesThatAreNotUtf8RunInEveryFormat) {
  const auto dir = testing::makeScratchDirWithCoefficients("latin1");
  const std::string names = "[TXName] Troms\xf8\n[RXName] \xc5lesund\n";
  writeFile(dir / "report.txt", testing::kAcceptedCircuit + names);
  writeFile(dir / "map.txt", kMapCircuit + names);
  const std::string fffd = "\xef\xbf\xbd";

  auto r = runIonhopIn(dir, {"--quiet", "report.txt", "r.txt"});
  EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_NE(readFile(dir / "r.txt").find("Circuit : Troms\xf8                   - \xc5lesund"),
            std::string::npos);
  for (const char* circuit : {"report.txt", "map.txt"}) {
    r = runIonhopIn(dir, {"--quiet", "--format", "json", circuit, "out.json"});
    EXPECT_EQ(r.exitStatus, 0) << circuit << ": " << r.standardError;
    nlohmann::json doc;
    ASSERT_NO_THROW(doc = nlohmann::json::parse(readFile(dir / "out.json"))) << circuit;
    EXPECT_EQ(doc["circuit"]["txName"], "Troms" + fffd) << circuit;
    EXPECT_EQ(doc["circuit"]["rxName"], fffd + "lesund") << circuit;
    r = runIonhopIn(dir, {"--quiet", "--format", "csv", "report.txt", "out.csv"});
    EXPECT_EQ(r.exitStatus, 0) << r.standardError;
  }
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"map.txt", "out.csv", "out.json", "r.txt",
                                                    "report.txt", "zormuf2.dat"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
