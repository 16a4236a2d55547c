#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ionhop::testing {

struct ProgramResult {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char ch : s) {
    if (ch == '\'')
      q += "'\\''";
    else
      q += ch;
  }
  return q + "'";
}

// Exit status of the timeout command when it had to stop the program.
inline constexpr int kTimedOutStatus = 124;

// Runs a shell command line in workDir; its standard output and error are
// captured, standard input is empty.
inline ProgramResult runShellIn(const std::filesystem::path& workDir, const std::string& line) {
  const auto stdoutPath = workDir / ".stdout";
  const auto stderrPath = workDir / ".stderr";
  std::string command = "cd ";
  command.append(shellQuote(workDir.string())).append(" && { ").append(line).append("; }");
  command.append(" >").append(shellQuote(stdoutPath.string()));
  command.append(" 2>").append(shellQuote(stderrPath.string())).append(" </dev/null");
  const int status = std::system(command.c_str());
  ProgramResult r;
  r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.standardOutput = readFile(stdoutPath);
  r.standardError = readFile(stderrPath);
  std::filesystem::remove(stdoutPath);
  std::filesystem::remove(stderrPath);
  return r;
}

// Runs the built ionhop in workDir with the given arguments. With a time
// limit, a run that has not ended after that many seconds is stopped and
// gives kTimedOutStatus.
inline ProgramResult runIonhopIn(const std::filesystem::path& workDir,
                                 const std::vector<std::string>& args, int limitSeconds = 0) {
  std::string line;
  if (limitSeconds > 0) line.append("timeout ").append(std::to_string(limitSeconds)).append(" ");
  line.append(IONHOP_BINARY);
  for (const auto& a : args) line.append(" ").append(shellQuote(a));
  return runShellIn(workDir, line);
}

// A fresh, empty directory for one test.
inline std::filesystem::path makeScratchDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ionhop-test-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A London to New York circuit that the program accepts, with two user
// frequencies; tests add or change lines after it (the last line of a key wins).
inline const std::string kAcceptedCircuit =
    "[Month] 6\n[SSN] 0\n[Percent] 90\n[Power] 1000\n[Lat1] 51.5\n[Long1] -0.12\n"
    "[Lat2] 40.71\n[Long2] -74.01\n[Freq01] 7.1\n[Freq02] 14.2\n";

// A fresh directory holding the test coefficient file as zormuf2.dat, where
// the built program finds it.
inline std::filesystem::path makeScratchDirWithCoefficients(const std::string& name) {
  const auto dir = makeScratchDir(name);
  std::filesystem::copy_file(std::filesystem::path(IONHOP_FIXTURE_DIR) / "zormuf2-test.dat",
                             dir / "zormuf2.dat");
  return dir;
}

}  // namespace ionhop::testing
