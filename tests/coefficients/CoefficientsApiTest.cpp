#include "ionhop/Coefficients.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "coefficients/CoefficientFile.h"
#include "coefficients/CoefficientTables.h"
#include "support/RunProgram.h"

// The public loader: the tables of a given path with the file's SHA-256, and
// a typed error whose text is the internal loader's message byte for byte.

namespace ionhop {
namespace {

const std::filesystem::path kFixture =
    std::filesystem::path(IONHOP_FIXTURE_DIR) / "zormuf2-test.dat";

// The SHA-256 that the system's sha256sum gives for a file.
std::string systemSha256(const std::filesystem::path& path) {
  const std::string command = "sha256sum " + testing::shellQuote(path.string());
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char digest[65] = {};
  const std::size_t n = std::fread(digest, 1, 64, pipe);
  ::pclose(pipe);
  return std::string(digest, n);
}

// The fixture's numbers with one of them replaced.
std::string fixtureWith(int position, long value) {
  std::istringstream in(testing::readFile(kFixture));
  std::ostringstream out;
  int p = 0;
  for (long n; in >> n;) out << (++p == position ? value : n) << "\n";
  return out.str();
}

TEST(Coefficients, LoadsTheTablesWithTheFileChecksum) {
  const Coefficients c = loadCoefficients(kFixture.string());
  ASSERT_NE(c.tables, nullptr);
  EXPECT_EQ(c.file, kFixture.string());
  const std::string expected = systemSha256(kFixture);
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(c.sha256, expected);
  // The same tables as the internal loader gives.
  CoefficientTables direct;
  ASSERT_TRUE(loadCoefficients(kFixture.c_str(), direct).ok);
  EXPECT_EQ(std::memcmp(c.tables.get(), &direct, sizeof direct), 0);

  // Another file, another checksum: the digest is of the bytes (a trailing
  // blank changes it, not the tables).
  const auto dir = testing::makeScratchDir("coefficients-api");
  testing::writeFile(dir / "spaced.dat", testing::readFile(kFixture) + " ");
  const Coefficients spaced = loadCoefficients((dir / "spaced.dat").string());
  EXPECT_EQ(spaced.sha256, systemSha256(dir / "spaced.dat"));
  EXPECT_NE(spaced.sha256, c.sha256);
  EXPECT_EQ(std::memcmp(spaced.tables.get(), c.tables.get(), sizeof direct), 0);
  std::filesystem::remove_all(dir);
}

// The file is read once: a stream that can be read only once (a pipe, a
// FIFO, /dev/stdin) loads, and its digest is that of the bytes it gave.
TEST(Coefficients, StreamsAreReadOnceAndDigestedAsRead) {
  const std::string expected = systemSha256(kFixture);
  ASSERT_EQ(expected.size(), 64u);

  // A pipe, and the same with blanks after the last number: the digest takes
  // in every byte to the end of the stream, as sha256sum does.
  const auto dir = testing::makeScratchDir("coefficients-streams");
  testing::writeFile(dir / "trailing.dat", testing::readFile(kFixture) + "\n\n  \n");
  for (const auto& file : {kFixture, dir / "trailing.dat"}) {
    std::FILE* pipe = ::popen(("cat " + testing::shellQuote(file.string())).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    CoefficientTables tables;
    const CoefficientLoadResult r = loadCoefficientsFrom(pipe, "pipe", tables);
    ::pclose(pipe);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.sha256, systemSha256(file)) << file;
  }
  EXPECT_NE(systemSha256(dir / "trailing.dat"), expected);

  // The program, given a FIFO and /dev/stdin on a pipe, within a time limit
  // (a second opening of either would wait for a writer or find it drained);
  // the FIFO's writer, too, gives up when no reader comes.
  testing::writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  const std::string program = std::string("timeout 60 ") + IONHOP_BINARY;
  const std::string fixture = testing::shellQuote(kFixture.string());
  const struct {
    const char* what;
    std::string line;
  } runs[] = {
      {"FIFO", "mkfifo c.fifo && { timeout 60 sh -c \"cat " + fixture + " >c.fifo\" & } && " +
                   program +
                   " --coefficients c.fifo --format json circuit.txt fifo.json"},
      {"/dev/stdin", "cat " + fixture + " | " + program +
                         " --coefficients /dev/stdin --format json circuit.txt fifo.json"},
  };
  for (const auto& run : runs) {
    std::filesystem::remove(dir / "fifo.json");
    const testing::ProgramResult r = testing::runShellIn(dir, run.line);
    EXPECT_EQ(r.exitStatus, 0) << run.what << ": " << r.standardError;
    EXPECT_NE(testing::readFile(dir / "fifo.json").find("\"sha256\":\"" + expected + "\""),
              std::string::npos)
        << run.what;
  }
  std::filesystem::remove_all(dir);
}

TEST(Coefficients, TypedErrorsCarryTheLoaderMessage) {
  const auto dir = testing::makeScratchDir("coefficients-errors");
  testing::writeFile(dir / "short.dat", "1 2 3\n");
  testing::writeFile(dir / "wide.dat", "1 99999\n");
  // Number 1017 is in the M(3000)F2 hour table, which the model divides by.
  testing::writeFile(dir / "zero.dat", fixtureWith(1017, 0));
  struct Case {
    std::string path;
    CoefficientErrorKind kind;
  } cases[] = {
      {(dir / "missing.dat").string(), CoefficientErrorKind::kCannotOpen},
      {dir.string(), CoefficientErrorKind::kCannotOpen},  // a folder
      {(dir / "short.dat").string(), CoefficientErrorKind::kMalformed},
      {(dir / "wide.dat").string(), CoefficientErrorKind::kMalformed},
      {(dir / "zero.dat").string(), CoefficientErrorKind::kUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CoefficientTables t;
    const CoefficientLoadResult internal = loadCoefficients(c.path.c_str(), t);
    ASSERT_FALSE(internal.ok);
    try {
      loadCoefficients(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const CoefficientError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.consoleText();
      EXPECT_EQ(e.consoleText(), internal.message);
      // what() is the message without the blank lines around it.
      EXPECT_NE(internal.message.find(e.what()), std::string::npos);
      EXPECT_FALSE(std::string(e.what()).empty());
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Coefficients, DefaultAndShippedPaths) {
  const char* saved = std::getenv("IONHOP_COEFFICIENTS");
  const std::string savedValue = saved != nullptr ? saved : "";
  ::unsetenv("IONHOP_COEFFICIENTS");
  EXPECT_EQ(defaultCoefficientPath(), "zormuf2.dat");
  ::setenv("IONHOP_COEFFICIENTS", "", 1);
  EXPECT_EQ(defaultCoefficientPath(), "zormuf2.dat");  // set but empty: not a file name
  ::setenv("IONHOP_COEFFICIENTS", "/data/tables.dat", 1);
  EXPECT_EQ(defaultCoefficientPath(), "/data/tables.dat");
  if (saved != nullptr)
    ::setenv("IONHOP_COEFFICIENTS", savedValue.c_str(), 1);
  else
    ::unsetenv("IONHOP_COEFFICIENTS");

  // Built and not installed: the source tree's shipped file, which loads.
  const std::string shipped = shippedCoefficientPath();
  const std::filesystem::path source = std::filesystem::path(IONHOP_SOURCE_DIR) / "data" /
                                       "zormuf2.dat";
  const bool installed = shipped.size() > 24 &&
                         shipped.substr(shipped.size() - 24) == "share/ionhop/zormuf2.dat";
  EXPECT_TRUE(installed || std::filesystem::path(shipped) == source) << shipped;
  EXPECT_NO_THROW(loadCoefficients(shipped));
}

}  // namespace
}  // namespace ionhop
