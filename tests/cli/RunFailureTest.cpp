#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProgram.h"

// Files that open but fail later: a circuit file that cannot be read to its
// end, an output that cannot take what is written. Each run reports it in
// one line, ends with exit status 1 and leaves what was on disk as it was.

namespace ionhop {
namespace {

using testing::kTimedOutStatus;
using testing::makeScratchDirWithCoefficients;
using testing::readFile;
using testing::runIonhopIn;
using testing::runShellIn;
using testing::writeFile;

constexpr int kExitFileFailure = 1;
// Far more than any of these runs needs; a run that reaches it hangs.
constexpr int kLimitSeconds = 60;

const std::string& kCircuit = testing::kAcceptedCircuit;

// A directory opens for reading, but every read fails and the end of the
// file is never reached: reported, not read for ever.
TEST(RunFailure, CircuitFileThatIsADirectory) {
  const auto dir = makeScratchDirWithCoefficients("dir-circuit");
  std::filesystem::create_directory(dir / "circuits");
  writeFile(dir / "out.txt", "earlier output\n");
  const auto r = runIonhopIn(dir, {"circuits", "out.txt"}, kLimitSeconds);
  ASSERT_NE(r.exitStatus, kTimedOutStatus) << "the run did not end";
  EXPECT_EQ(r.exitStatus, kExitFileFailure);
  EXPECT_EQ(r.standardError,
            "\nUnable to open/read 'circuits': the file cannot be read to its end\n");
  EXPECT_EQ(readFile(dir / "out.txt"), "earlier output\n");
  std::filesystem::remove_all(dir);
}

// A circuit file with no end (a character device) is cut off after
// kMaxCircuitFileChars characters instead of being read for ever.
TEST(RunFailure, CircuitFileWithoutEnd) {
  const auto dir = makeScratchDirWithCoefficients("endless-circuit");
  const auto r = runIonhopIn(dir, {"/dev/zero", "out.txt"}, kLimitSeconds);
  ASSERT_NE(r.exitStatus, kTimedOutStatus) << "the run did not end";
  EXPECT_EQ(r.exitStatus, kExitFileFailure);
  EXPECT_EQ(r.standardError,
            "\nUnable to open/read '/dev/zero': the file cannot be read to its end (a circuit "
            "file holds at most 1048576 characters)\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  std::filesystem::remove_all(dir);
}

// A device that is always full: the first write of the banner or the map
// header fails, and the run says so instead of claiming success.
TEST(RunFailure, OutputOnAFullDevice) {
  const auto dir = makeScratchDirWithCoefficients("full");
  for (const std::string mode : {"Normal", "Map"}) {
    SCOPED_TRACE(mode);
    writeFile(dir / "circuit.txt", kCircuit + "[Output] " + mode + "\n");
    const auto r = runIonhopIn(dir, {"circuit.txt", "/dev/full"}, kLimitSeconds);
    EXPECT_EQ(r.exitStatus, kExitFileFailure);
    EXPECT_EQ(r.standardError, "\n\nUnable to open/write '/dev/full': writing failed\n");
    EXPECT_EQ(r.standardOutput, "");
  }
  std::filesystem::remove_all(dir);
}

// A pipe whose reader leaves after 100 bytes, in the middle of a map of some
// 200 kB (400 points of 2 x 24 x 11 characters, more than a pipe holds): the
// sweep stops at the failed write and reports it; no timing line follows.
TEST(RunFailure, OutputPipeClosedByItsReader) {
  const auto dir = makeScratchDirWithCoefficients("pipe");
  writeFile(dir / "circuit.txt",
            kCircuit + "[Output] Map\n[Nb-Lat] 20\n[Nb-Long] 20\n[Freq03] 10\n[Freq04] 18\n"
                       "[Freq05] 21\n[Freq06] 24\n[Freq07] 28\n[Freq08] 3.5\n[Freq09] 5\n"
                       "[Freq10] 1.8\n[Freq11] 25\n");
  const std::string line = "mkfifo map.pipe && { head -c 100 map.pipe >/dev/null & } && timeout " +
                           std::to_string(kLimitSeconds) + " " + IONHOP_BINARY +
                           " circuit.txt map.pipe";
  const auto r = runShellIn(dir, line);
  ASSERT_NE(r.exitStatus, kTimedOutStatus) << "the run did not end";
  EXPECT_EQ(r.exitStatus, kExitFileFailure);
  const std::string failure = "\nUnable to open/write 'map.pipe': writing failed\n";
  ASSERT_GE(r.standardError.size(), failure.size());
  EXPECT_EQ(r.standardError.substr(r.standardError.size() - failure.size()), failure);
  EXPECT_EQ(r.standardError.find("Time:"), std::string::npos);
  // The sweep stopped early: the progress never reached 100 %.
  EXPECT_EQ(r.standardError.find("100%"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
