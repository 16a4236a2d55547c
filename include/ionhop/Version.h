#pragma once

namespace ionhop {

// The version of Ionhop, "MAJOR.MINOR".
const char* versionString();

}  // namespace ionhop
