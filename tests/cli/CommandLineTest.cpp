#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace ionhop {
namespace {

using testing::makeScratchDir;
using testing::readFile;
using testing::runIonhopIn;
using testing::writeFile;

TEST(CommandLine, WrongArgumentCountPrintsUsageOnly) {
  const auto dir = makeScratchDir("usage");
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"a"},
                           std::vector<std::string>{"a", "b", "c"}}) {
    const auto r = runIonhopIn(dir, args);
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_EQ(r.standardError, "\nUsage: ionhop inputfile outputfile\n");
    EXPECT_EQ(r.standardOutput, "");
  }
  // No file was opened or created.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, FilesThatCannotBeOpened) {
  const auto dir = makeScratchDir("open");
  writeFile(dir / "circuit.txt", "[Month] 6\n[SSN] 50\n[Percent] 50\n[Power] 100\n[Lat2] 10\n");
  writeFile(dir / "zormuf2.dat", "");

  auto r = runIonhopIn(dir, {"missing.txt", "out.txt"});
  EXPECT_NE(r.exitStatus, 0);
  EXPECT_EQ(r.standardError, "\nUnable to open/read 'missing.txt'\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));

  r = runIonhopIn(dir, {"circuit.txt", "no-such-dir/out.txt"});
  EXPECT_NE(r.exitStatus, 0);
  EXPECT_EQ(r.standardError, "\nUnable to open/write 'no-such-dir/out.txt'\n");
  EXPECT_EQ(r.standardOutput, "");
  std::filesystem::remove_all(dir);
}

// A coefficient file that fails ends the run with its message and leaves the
// output as it was: no file where there was none, an earlier one unchanged
// (the output is written only when the run completes).
TEST(CommandLine, MissingCoefficientFileLeavesNoOutput) {
  const auto dir = makeScratchDir("nocoeff");
  const std::string report = "[Month] 6\n[SSN] 50\n[Percent] 50\n[Power] 100\n[Lat2] 10\n";
  const std::string map = "[Month] 6\n[SSN] 50\n[Percent] 50\n[Power] 100\n[Output] Map\n[Nb-Lat] 2\n[Nb-Long] 4\n"
                          "[Freq01] 7\n[Freq02] 14\n[Freq03] 21\n";
  for (const std::string& circuit : {report, map}) {
    SCOPED_TRACE(circuit);
    writeFile(dir / "circuit.txt", circuit);
    auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.standardError, "\n\nUnable to open/read 'zormuf2.dat'\n\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    writeFile(dir / "out.txt", "earlier\n");
    r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(readFile(dir / "out.txt"), "earlier\n");
    std::filesystem::remove(dir / "out.txt");
    // No temporary file is left behind either.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"circuit.txt"});
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
