#include "ionhop/Version.h"

namespace ionhop {

const char* versionString() { return IONHOP_VERSION; }

}  // namespace ionhop
