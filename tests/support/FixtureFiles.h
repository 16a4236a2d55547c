#pragma once

// The inputs kept in fixture folders, for the tests that replay every one.

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ionhop::testing {

// The regular files of the given folders, sorted by path; a folder that does
// not exist gives none.
inline std::vector<std::filesystem::path> filesIn(const std::vector<std::filesystem::path>& dirs) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& dir : dirs) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace ionhop::testing
