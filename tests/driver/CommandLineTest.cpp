#include <gtest/gtest.h>

#include <filesystem>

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
  writeFile(dir / "circuit.txt", "[Month] 6\n[Power] 100\n[Lat2] 10\n");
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

TEST(CommandLine, MissingCoefficientFileKeepsTheBanner) {
  const auto dir = makeScratchDir("nocoeff");
  writeFile(dir / "circuit.txt", "[Month] 6\n[Power] 100\n[Lat2] 10\n");
  const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.standardError, "\n\nUnable to open/read 'zormuf2.dat'\n\n");
  const std::string out = readFile(dir / "out.txt");
  EXPECT_EQ(out.rfind("Ionhop v0.3", 0), 0u);
  EXPECT_NE(out.find("based on original program from\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, MissingCoefficientFileKeepsTheMapHeader) {
  const auto dir = makeScratchDir("nocoeffmap");
  writeFile(dir / "circuit.txt",
            "[Month] 6\n[Power] 100\n[Output] Map\n[Nb-Lat] 2\n[Nb-Long] 4\n"
            "[Freq01] 7\n[Freq02] 14\n[Freq03] 21\n");
  const auto r = runIonhopIn(dir, {"circuit.txt", "out.txt"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(readFile(dir / "out.txt"), "ionhop 2 4 3\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ionhop
