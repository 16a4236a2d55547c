#pragma once

// The folder of the page's static files and the checks that keep every
// served file inside it.

#include <string>

namespace ionhop::server {

// The web folder to serve when --web is not given: share/ionhop/web of the
// installation (or of the build tree, which links the source tree's web/),
// found from where the program is (ionhop/ShippedData.h); empty when none is.
std::string defaultWebFolder();

// The file that urlPath (decoded, starting with '/') names below webFolder,
// or empty when it names none: a path with a ".." or "." segment, a
// backslash or a NUL, one that resolves (through links) outside the folder,
// or one of the folder's working files rather than the page's (a hidden file
// or folder, node_modules, package.json, package-lock.json, a .sh script).
// A path that ends in '/' names the folder's index.html.
std::string fileBelow(const std::string& webFolder, const std::string& urlPath);

// True when urlPath climbs or could climb out of the folder ("..", "\\", NUL).
bool isTraversalAttempt(const std::string& urlPath);

}  // namespace ionhop::server

namespace ionhop::server {

// The Content-Type of a page file, from its extension (application/octet-stream
// for one not in the table).
const char* contentTypeOf(const std::string& filePath);

}  // namespace ionhop::server
