#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

namespace ionhop {
namespace {

// The temporary file a signal handler removes: its path, and whether it exists.
char gTempPath[PATH_MAX + 1] = {};
volatile std::sig_atomic_t gTempExists = 0;

// Status of a process ended by a signal it handled, as a shell reports it.
constexpr int kSignalExitBase = 128;

// Most links followed, as the system follows them.
constexpr int kMaxLinksFollowed = 40;

// The signals whose default action ends the process without a core dump
// (and SIGQUIT and SIGXCPU, which would add one): each removes the
// temporary file and ends the run with 128 + its number.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGPROF, SIGVTALRM};

extern "C" void removeTempAndExit(int signalNumber) {
  if (gTempExists != 0) ::unlink(gTempPath);
  ::_exit(kSignalExitBase + signalNumber);
}

void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = removeTempAndExit;
  sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals) ::sigaction(s, &action, nullptr);
  // A write past the file size limit (ulimit -f) fails with EFBIG and is
  // reported as a failed write, instead of the signal ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
}

// Blocks the handled signals while the temporary file comes and goes, so
// that a handler never sees a half-set path.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kEndingSignals) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a new file gets from open(..., 0666) under the umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string followLinks(const std::string& path) {
  std::string p = path;
  for (int i = 0; i < kMaxLinksFollowed; ++i) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char target[PATH_MAX + 1];
    const ssize_t n = ::readlink(p.c_str(), target, PATH_MAX);
    if (n < 0) return p;
    target[n] = '\0';
    if (target[0] == '/' || p.find('/') == std::string::npos)
      p = target;
    else
      p = folderOf(p) + "/" + target;
  }
  return p;
}

OutputFile::~OutputFile() {
  if (file_ != nullptr || !tempPath_.empty()) discard();
}

bool OutputFile::open(const std::string& path) {
  if (path.empty()) return false;
  target_ = followLinks(path);
  folder_ = folderOf(target_);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  // Only a name not yet taken may be created; a loop of links (ELOOP), a
  // folder that cannot be searched and the like fail as opening would.
  if (!exists && errno != ENOENT) return false;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, a pipe or a directory: written (or refused) as named.
    direct_ = true;
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
  }
  // A file this process may not write stays as it is, as opening it for
  // writing would have failed.
  if (exists && ::access(target_.c_str(), W_OK) != 0) return false;
  installSignalHandlers();
  std::string pattern = folder_ + "/." + baseNameOf(target_) + ".ionhop-XXXXXX";
  if (pattern.size() > PATH_MAX) return false;
  int fd = -1;
  {
    SignalsBlocked blocked;
    std::strcpy(gTempPath, pattern.c_str());
    fd = ::mkstemp(gTempPath);
    if (fd < 0) return false;
    gTempExists = 1;
    tempPath_ = gTempPath;
  }
  // The replaced file keeps its permissions; a new one gets the usual ones.
  ::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode());
  file_ = ::fdopen(fd, "w");
  if (file_ == nullptr) {
    ::close(fd);
    discard();
    return false;
  }
  return true;
}

bool OutputFile::commit() {
  if (file_ == nullptr) return false;
  bool ok = std::fflush(file_) == 0;
  if (!direct_) ok = ::fsync(::fileno(file_)) == 0 && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (direct_) return ok;
  if (ok) {
    SignalsBlocked blocked;
    ok = std::rename(tempPath_.c_str(), target_.c_str()) == 0;
    if (ok) {
      gTempExists = 0;
      tempPath_.clear();
    }
  }
  if (!ok) discard();
  return ok;
}

void OutputFile::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    SignalsBlocked blocked;
    ::unlink(tempPath_.c_str());
    gTempExists = 0;
    tempPath_.clear();
  }
}

}  // namespace ionhop
