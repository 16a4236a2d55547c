#pragma once

// The data shipped with Ionhop (the coefficient files, the CCIR maps, the
// noise tables, the page) lie in share/ionhop/ of the installation, under the
// same prefix as bin/ and lib/. They are found from where the code runs, so
// that a prefix that is moved or unpacked anywhere works and no path of the
// build is compiled in: share/ionhop/ is looked for under the folder of the
// file that holds this library (the program, the shared library or the
// Python module) and under each of the kShippedDataFoldersUp folders above
// it, then the same from the running program (/proc/self/exe). A build tree
// holds a share/ionhop/ of links to the source tree's data/ and web/, so
// that the programs run from the build tree find them in the same way.

#include <string>
#include <vector>

#include "ionhop/Export.h"

namespace ionhop {

// Folders above a program's that may be the prefix: bin/ is 1 below it,
// lib/<arch>/ 2, lib/python3/dist-packages/ 3 (and the build tree's
// src/server/ 2).
inline constexpr int kShippedDataFoldersUp = 4;

// The share/ionhop/ folders looked in, in the order they are tried.
IONHOP_API std::vector<std::string> shippedDataFolders();

// The folders of shippedDataFolders() as one text for a message: "F1, F2,
// ... and Fn".
IONHOP_API std::string shippedDataFoldersText();

// share/ionhop/name (a file or a folder) in the first of shippedDataFolders()
// that holds it; empty when none does.
IONHOP_API std::string shippedDataPath(const std::string& name);

}  // namespace ionhop
