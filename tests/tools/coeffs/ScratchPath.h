#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace ionhop::coeffs {

// A file name in the temporary directory, of this test process alone, so that
// test runs of several builds at once do not share it.
inline std::string scratchPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name))
      .string();
}

}  // namespace ionhop::coeffs
