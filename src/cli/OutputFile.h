#pragma once

// The output of a run, written so that nothing already on disk is lost: a
// regular file (or a name not yet taken) is written as a temporary file in
// the same folder and renamed over the target only when the run completed;
// a device or a pipe (/dev/null, /dev/full, a FIFO) is written directly, as
// there is nothing to keep. SIGINT, SIGTERM, SIGHUP, SIGUSR1 and the other
// signals that would end the process remove the temporary file and end it
// with 128 + the signal number; SIGXFSZ is ignored, so that a write past the
// file size limit fails (EFBIG) and the run reports it.

#include <cstdio>
#include <string>

namespace ionhop {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file when the run did not commit.
  ~OutputFile();

  // Opens the output named path for writing; false when it cannot be (its
  // folder does not take a new file, or a device refuses to open).
  bool open(const std::string& path);

  std::FILE* file() const { return file_; }

  // The folder the output will be written in (for its free space), and
  // whether the output is a file there (not a device or a pipe).
  const std::string& folder() const { return folder_; }
  bool replacesAFile() const { return !direct_; }

  // Flushes, closes and, for a file, renames the temporary file over the
  // target. False when a write, the close or the rename failed; the
  // temporary file is then removed and the target left as it was.
  bool commit();

  // Closes and removes the temporary file; the target stays as it was.
  void discard();

 private:
  std::FILE* file_ = nullptr;
  bool direct_ = false;
  std::string target_;  // the file the output replaces (links followed)
  std::string folder_;
  std::string tempPath_;
};

// The path a name leads to once every symbolic link in its last component
// is followed (a dangling link gives the file it would create).
std::string followLinks(const std::string& path);

}  // namespace ionhop
