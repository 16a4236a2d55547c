#pragma once

#include "ionhop/Export.h"

namespace ionhop {

// The version of Ionhop, "MAJOR.MINOR".
IONHOP_API const char* versionString();

}  // namespace ionhop
