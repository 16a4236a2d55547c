#include "driver/RunDriver.h"

namespace ionhop {

int runIonhop(int, char**) { return 0; }

}  // namespace ionhop
