#pragma once

// The map file: a header line and, for each grid point in sweep order, the
// short-path and the long-path record (declared in ionhop/Format.h).
#include "ionhop/Format.h"
