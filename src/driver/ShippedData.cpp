#include "ionhop/ShippedData.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ionhop {
namespace {

namespace fs = std::filesystem;

// Any object of the library: its address tells which file holds the library.
const char kInThisLibrary = 0;

// The folder of the file at path once links are followed; empty when unknown.
fs::path realFolderOf(const fs::path& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  return error ? fs::path() : real.parent_path();
}

}  // namespace

std::vector<std::string> shippedDataFolders() {
  std::vector<fs::path> programFolders;
  Dl_info info{};
  if (::dladdr(&kInThisLibrary, &info) != 0 && info.dli_fname != nullptr &&
      *info.dli_fname != '\0') {
    programFolders.push_back(realFolderOf(info.dli_fname));
  }
  programFolders.push_back(realFolderOf("/proc/self/exe"));

  std::vector<std::string> folders;
  for (fs::path folder : programFolders) {
    if (folder.empty()) continue;
    for (int up = 0; up <= kShippedDataFoldersUp; ++up) {
      const std::string candidate = (folder / IONHOP_DATA_RELATIVE_DIR).string();
      if (std::find(folders.begin(), folders.end(), candidate) == folders.end())
        folders.push_back(candidate);
      if (folder == folder.parent_path()) break;  // the root
      folder = folder.parent_path();
    }
  }
  return folders;
}

std::string shippedDataFoldersText() {
  const std::vector<std::string> folders = shippedDataFolders();
  std::string text;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) text += (i + 1 == folders.size()) ? " and " : ", ";
    text += folders[i];
  }
  return text;
}

std::string shippedDataPath(const std::string& name) {
  for (const std::string& folder : shippedDataFolders()) {
    const fs::path candidate = fs::path(folder) / name;
    std::error_code error;
    if (fs::exists(candidate, error)) return candidate.string();
  }
  return {};
}

}  // namespace ionhop
