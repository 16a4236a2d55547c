#include "WebFolder.h"

#include <filesystem>
#include <system_error>

#include "ionhop/ShippedData.h"

namespace ionhop::server {
namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFile = "index.html";
constexpr const char* kWebFolderName = "web";  // in share/ionhop

bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The folder's working files, which are not the page's: hidden files and
// folders, npm's (node_modules, package.json, package-lock.json) and scripts,
// as the install leaves them out.
bool isWorkingFile(const std::string& urlPath) {
  const fs::path path(urlPath);
  for (const fs::path& part : path) {
    const std::string segment = part.string();
    if (segment.empty() || segment == "/") continue;
    if (segment.front() == '.' || segment == "node_modules") return true;
  }
  const std::string name = path.filename().string();
  return (name.rfind("package", 0) == 0 && path.extension() == ".json") ||
         path.extension() == ".sh";
}

}  // namespace

std::string defaultWebFolder() {
  const std::string folder = shippedDataPath(kWebFolderName);
  return isFolder(folder) ? folder : std::string();
}

bool isTraversalAttempt(const std::string& urlPath) {
  if (urlPath.find('\\') != std::string::npos || urlPath.find('\0') != std::string::npos) {
    return true;
  }
  std::size_t start = 0;
  while (start <= urlPath.size()) {
    const std::size_t slash = urlPath.find('/', start);
    const std::size_t end = slash == std::string::npos ? urlPath.size() : slash;
    const std::string_view segment(urlPath.data() + start, end - start);
    if (segment == ".." || segment == ".") return true;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return false;
}

std::string fileBelow(const std::string& webFolder, const std::string& urlPath) {
  if (webFolder.empty() || urlPath.empty() || urlPath.front() != '/' ||
      isTraversalAttempt(urlPath) || isWorkingFile(urlPath)) {
    return {};
  }
  std::error_code ec;
  const fs::path root = fs::canonical(webFolder, ec);
  if (ec) return {};
  fs::path wanted = root / fs::path(urlPath.substr(1));
  if (urlPath.back() == '/') wanted /= kIndexFile;
  const fs::path real = fs::canonical(wanted, ec);
  if (ec || !fs::is_regular_file(real, ec)) return {};
  // Below the root, also after links are followed.
  const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (rootEnd != root.end()) return {};
  return real.string();
}

}  // namespace ionhop::server

namespace ionhop::server {

const char* contentTypeOf(const std::string& filePath) {
  struct TypeOfExtension {
    const char* extension;
    const char* contentType;
  };
  // The kinds of file a page is made of: markup, scripts, styles, fonts,
  // images and map data.
  static constexpr TypeOfExtension kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".geojson", "application/geo+json"},
      {".topojson", "application/json"},
      {".map", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".wasm", "application/wasm"},
      {".pbf", "application/x-protobuf"},
      {".webmanifest", "application/manifest+json"},
  };
  const std::string extension = fs::path(filePath).extension().string();
  for (const auto& t : kTypes) {
    if (extension == t.extension) return t.contentType;
  }
  return "application/octet-stream";
}

}  // namespace ionhop::server
