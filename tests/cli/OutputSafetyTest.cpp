#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"

// Nothing on disk is lost: the output appears only when the run completed,
// a refused or interrupted run leaves an earlier output as it was and no
// temporary file, the output never overwrites an input, and closed
// standard descriptors are not taken by the output.

namespace ionhop {
namespace {

using testing::makeScratchDirWithCoefficients;
using testing::readFile;
using testing::runIonhopIn;
using testing::runShellIn;
using testing::shellQuote;
using testing::writeFile;

const std::string kEarlier = "output of an earlier run\n";

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string mapCircuit(int rows, int columns) {
  return testing::kAcceptedCircuit + "[Output] Map\n[Nb-Lat] " + std::to_string(rows) +
         "\n[Nb-Long] " + std::to_string(columns) + "\n";
}

// An output that names an input is refused before anything is opened for
// writing, however it is spelt.
TEST(OutputSafety, OutputThatIsAnInputIsRefused) {
  const auto dir = makeScratchDirWithCoefficients("same-file");
  std::filesystem::create_directories(dir / "sub");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  std::filesystem::create_symlink("circuit.txt", dir / "link.txt");
  const std::string coefficients = readFile(dir / "zormuf2.dat");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"circuit.txt", "circuit.txt"},
       "\ncircuit.txt: the output file is the circuit file 'circuit.txt'; it would be "
       "overwritten: name another output file\n"},
      {{"circuit.txt", "sub/../circuit.txt"},
       "\nsub/../circuit.txt: the output file is the circuit file 'circuit.txt'; it would be "
       "overwritten: name another output file\n"},
      {{"circuit.txt", "link.txt"},
       "\nlink.txt: the output file is the circuit file 'circuit.txt'; it would be "
       "overwritten: name another output file\n"},
      {{"circuit.txt", "zormuf2.dat"},
       "\nzormuf2.dat: the output file is the coefficient file 'zormuf2.dat'; it would be "
       "overwritten: name another output file\n"},
      {{"circuit.txt", "./sub/../zormuf2.dat"},
       "\n./sub/../zormuf2.dat: the output file is the coefficient file 'zormuf2.dat'; it "
       "would be overwritten: name another output file\n"},
      {{"--coefficients", "sub/../zormuf2.dat", "circuit.txt", "zormuf2.dat"},
       "\nzormuf2.dat: the output file is the coefficient file 'sub/../zormuf2.dat'; it would "
       "be overwritten: name another output file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto r = runIonhopIn(dir, c.args);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.standardError, c.message);
    EXPECT_EQ(readFile(dir / "circuit.txt"), testing::kAcceptedCircuit);
    EXPECT_TRUE(readFile(dir / "zormuf2.dat") == coefficients);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  }
  EXPECT_EQ(filesIn(dir),
            (std::vector<std::string>{"circuit.txt", "link.txt", "sub", "zormuf2.dat"}));
  std::filesystem::remove_all(dir);
}

// A refused run and a failed run leave the earlier output byte for byte and
// no temporary file; a completed run replaces it, keeping its permissions
// and, through a link, the link.
TEST(OutputSafety, RefusedAndCompletedRunsAndTheEarlierOutput) {
  const auto dir = makeScratchDirWithCoefficients("replace");
  writeFile(dir / "out.txt", kEarlier);
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit + "[Month] 13\n");
  auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(readFile(dir / "out.txt"), kEarlier);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"circuit.txt", "out.txt", "zormuf2.dat"}));

  // A coefficient file that fails after the output was opened.
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  writeFile(dir / "short.dat", "1 2 3\n");
  r = runIonhopIn(dir, {"--coefficients", "short.dat", "circuit.txt", "out.txt"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(readFile(dir / "out.txt"), kEarlier);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"circuit.txt", "out.txt", "short.dat",
                                                    "zormuf2.dat"}));

  // Completed: replaced, with the permissions it had.
  ::chmod((dir / "out.txt").c_str(), 0640);
  r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
  ASSERT_EQ(r.exitStatus, 0) << r.standardError;
  const std::string report = readFile(dir / "out.txt");
  EXPECT_EQ(report.rfind("Ionhop v0.3", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "out.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Through a link: the file it names is replaced, the link stays.
  std::filesystem::create_directories(dir / "elsewhere");
  writeFile(dir / "elsewhere" / "target.txt", kEarlier);
  std::filesystem::create_symlink("elsewhere/target.txt", dir / "via-link.txt");
  r = runIonhopIn(dir, {"circuit.txt", "via-link.txt"});
  ASSERT_EQ(r.exitStatus, 0) << r.standardError;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "via-link.txt"));
  EXPECT_TRUE(readFile(dir / "elsewhere" / "target.txt") == report);
  EXPECT_EQ(filesIn(dir / "elsewhere"), std::vector<std::string>{"target.txt"});
  std::filesystem::remove_all(dir);
}

// A map run stopped by a signal that ends a process (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM) while it sweeps a large grid
// ends with 128 + the signal, the earlier output unchanged and no temporary
// file.
TEST(OutputSafety, InterruptedMapRunLeavesTheEarlierOutput) {
  const auto dir = makeScratchDirWithCoefficients("killed");
  // 400 x 800 points at one thread take minutes: the signal comes long before the end.
  writeFile(dir / "circuit.txt", mapCircuit(400, 800));
  for (const auto& [signal, status] :
       {std::pair{"TERM", 143}, std::pair{"INT", 130}, std::pair{"HUP", 129},
        std::pair{"QUIT", 131}, std::pair{"USR1", 138}, std::pair{"USR2", 140},
        std::pair{"ALRM", 142}}) {
    SCOPED_TRACE(signal);
    writeFile(dir / "out.map", kEarlier);
    // Started in the background; the signal is sent once the temporary file
    // exists and the sweep has reported progress.
    const std::string script =
        std::string(IONHOP_BINARY) + " --threads 1 circuit.txt out.map 2>progress & pid=$!; " +
        "for i in $(seq 200); do grep -q '%' progress 2>/dev/null && break; sleep 0.05; done; "
        "ls -a | grep -c 'out.map.ionhop-' >seen; kill -" + signal + " $pid; wait $pid";
    const auto r = runShellIn(dir, script);
    EXPECT_EQ(r.exitStatus, status);
    EXPECT_EQ(readFile(dir / "seen"), "1\n");  // the temporary file was there while it ran
    EXPECT_EQ(readFile(dir / "out.map"), kEarlier);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"circuit.txt", "out.map", "progress",
                                                      "seen", "zormuf2.dat"}));
    std::filesystem::remove(dir / "progress");
    std::filesystem::remove(dir / "seen");
  }
  std::filesystem::remove_all(dir);
}

// Standard error closed at start: the progress lines do not reach the map
// file (which would otherwise be opened as descriptor 2); standard input and
// output closed do no harm either.
TEST(OutputSafety, ClosedStandardDescriptors) {
  const auto dir = makeScratchDirWithCoefficients("closed");
  writeFile(dir / "circuit.txt", mapCircuit(3, 5));
  ASSERT_EQ(runIonhopIn(dir, {"circuit.txt", "open.map"}).exitStatus, 0);
  const std::string expected = readFile(dir / "open.map");
  ASSERT_EQ(expected.size(), std::string("ionhop 3 5 2\n").size() + 15u * 2 * 24 * 2);
  const std::string binary = IONHOP_BINARY;
  for (const char* closing : {"2>&-", "<&- >&- 2>&-", ">&-"}) {
    SCOPED_TRACE(closing);
    const auto r = runShellIn(dir, binary + " circuit.txt closed.map " + closing);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_TRUE(readFile(dir / "closed.map") == expected);
  }
  // A report with standard error closed.
  writeFile(dir / "report.txt", testing::kAcceptedCircuit);
  ASSERT_EQ(runIonhopIn(dir, {"report.txt", "open.txt"}).exitStatus, 0);
  const auto r = runShellIn(dir, binary + " report.txt closed.txt 2>&-");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(readFile(dir / "closed.txt") == readFile(dir / "open.txt"));
  std::filesystem::remove_all(dir);
}

std::uint64_t freeBytes(const std::filesystem::path& dir) {
  struct statvfs fs {};
  if (::statvfs(dir.c_str(), &fs) != 0) return 0;
  return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// The map file's size is known before the sweep: a map larger than the free
// space is refused with both figures; one above 1 GB is announced.
TEST(OutputSafety, MapSizeAgainstTheFreeSpace) {
  const auto dir = makeScratchDirWithCoefficients("bigmap");
  // 32767 x 32767 points, 11 frequencies: the header and 2 x 24 x 11 bytes a point.
  std::string eleven = testing::kAcceptedCircuit;
  for (int k = 3; k <= 11; ++k) {
    char line[32];
    std::snprintf(line, sizeof line, "[Freq%02d] %d\n", k, k + 1);
    eleven += line;
  }
  const std::uint64_t hugeBytes = 22 + 32767ULL * 32767ULL * 528ULL;
  ASSERT_EQ(hugeBytes, 566901080614ULL);
  if (freeBytes(dir) >= hugeBytes) GTEST_SKIP() << "more than 567 GB free";
  writeFile(dir / "circuit.txt",
            eleven + "[Output] Map\n[Nb-Lat] 32767\n[Nb-Long] 32767\n");
  writeFile(dir / "out.map", kEarlier);
  auto r = runIonhopIn(dir, {"circuit.txt", "out.map"});
  EXPECT_EQ(r.exitStatus, 1);
  const std::string prefix =
      "\nUnable to open/write 'out.map': the map file takes 566901080614 bytes, but its file "
      "system has ";
  ASSERT_EQ(r.standardError.rfind(prefix, 0), 0u) << r.standardError;
  const std::string rest = r.standardError.substr(prefix.size());
  const std::uint64_t shownFree = std::stoull(rest);
  EXPECT_NEAR(static_cast<double>(shownFree), static_cast<double>(freeBytes(dir)), 1e8);
  EXPECT_EQ(rest.substr(rest.find(' ')), " bytes free\n");
  EXPECT_EQ(readFile(dir / "out.map"), kEarlier);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"circuit.txt", "out.map", "zormuf2.dat"}));

  // 1500 x 1300 points of 528 bytes: 1,029,600,020 bytes, above 1 GB. The run
  // starts with the warning and is stopped at once.
  if (freeBytes(dir) < 2000000000ULL) GTEST_SKIP() << "less than 2 GB free";
  writeFile(dir / "circuit.txt", eleven + "[Output] Map\n[Nb-Lat] 1500\n[Nb-Long] 1300\n");
  const std::string script =
      std::string(IONHOP_BINARY) + " --threads 1 circuit.txt out.map 2>progress & pid=$!; " +
      "for i in $(seq 200); do grep -q '%' progress 2>/dev/null && break; sleep 0.05; done; "
      "kill -TERM $pid; wait $pid";
  r = runShellIn(dir, script);
  EXPECT_EQ(r.exitStatus, 143);
  EXPECT_EQ(readFile(dir / "progress").rfind("circuit.txt: warning: the map file takes "
                                             "1029600020 bytes (1.0 GB)\n\n", 0),
            0u)
      << readFile(dir / "progress");
  EXPECT_EQ(readFile(dir / "out.map"), kEarlier);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop

namespace ionhop {
namespace {

// Outputs that cannot be written give the defined message before any
// prediction, as opening them for writing did: an empty name, a folder, a
// file this process may not write (not for root, who may write any file).
TEST(OutputSafety, OutputsThatCannotBeWritten) {
  const auto dir = testing::makeScratchDirWithCoefficients("unwritable");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  std::filesystem::create_directories(dir / "folder");
  for (const std::string& out : {std::string(""), std::string("folder"), std::string("folder/")}) {
    const auto r = runIonhopIn(dir, {"circuit.txt", out});
    EXPECT_EQ(r.exitStatus, 1) << out;
    EXPECT_EQ(r.standardError, "\nUnable to open/write '" + out + "'\n");
  }
  if (::geteuid() != 0) {
    writeFile(dir / "read-only.txt", kEarlier);
    ::chmod((dir / "read-only.txt").c_str(), 0444);
    const auto r = runIonhopIn(dir, {"circuit.txt", "read-only.txt"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.standardError, "\nUnable to open/write 'read-only.txt'\n");
    EXPECT_EQ(readFile(dir / "read-only.txt"), kEarlier);
  }
  std::vector<std::string> names = filesIn(dir);
  names.erase(std::remove(names.begin(), names.end(), "read-only.txt"), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"circuit.txt", "folder", "zormuf2.dat"}));
  std::filesystem::remove_all(dir);
}

// An output named through a loop of links fails as opening it would (the
// system's ELOOP), with the message of an output that cannot be opened; the
// links stay as they were and nothing is created.
TEST(OutputSafety, OutputThroughALoopOfLinksFails) {
  const auto dir = testing::makeScratchDirWithCoefficients("link-loop");
  writeFile(dir / "circuit.txt", testing::kAcceptedCircuit);
  std::filesystem::create_symlink("b.txt", dir / "a.txt");
  std::filesystem::create_symlink("a.txt", dir / "b.txt");
  std::filesystem::create_symlink("self.txt", dir / "self.txt");
  for (const std::string out : {"a.txt", "self.txt"}) {
    const auto r = runIonhopIn(dir, {"circuit.txt", out});
    EXPECT_EQ(r.exitStatus, 1) << out;
    EXPECT_EQ(r.standardError, "\nUnable to open/write '" + out + "'\n");
  }
  EXPECT_EQ(std::filesystem::read_symlink(dir / "a.txt"), "b.txt");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "b.txt"), "a.txt");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "self.txt"), "self.txt");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.txt", "b.txt", "circuit.txt", "self.txt",
                                                    "zormuf2.dat"}));
  std::filesystem::remove_all(dir);
}

// A write past the file size limit (ulimit -f 64: 32 KiB) is a failed write,
// not the end of the process by SIGXFSZ: the run says so and ends with 1,
// the earlier output unchanged and no temporary file left.
TEST(OutputSafety, FileSizeLimitIsAFailedWrite) {
  const auto dir = makeScratchDirWithCoefficients("file-size-limit");
  writeFile(dir / "circuit.txt", mapCircuit(20, 40));  // a map file of some 77 kB
  writeFile(dir / "out.map", kEarlier);
  const auto r = runShellIn(dir, "ulimit -f 64; " + std::string(IONHOP_BINARY) +
                                     " --quiet --threads 1 circuit.txt out.map");
  EXPECT_EQ(r.exitStatus, 1) << r.standardError;
  EXPECT_EQ(r.standardError, "\nUnable to open/write 'out.map': writing failed\n");
  EXPECT_EQ(readFile(dir / "out.map"), kEarlier);
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"circuit.txt", "out.map", "zormuf2.dat"}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
