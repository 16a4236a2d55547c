#include "muf/HourlyMuf.h"

namespace ionhop {
namespace {

// Row 1 of a control-point table becomes the path value: the least of
// control points 1, first and last, raised to the E-layer MUF.
void combineRow(double (&x)[kMaxF2ControlPoints + 1][kHours + 1], int h, int cpFirst,
                int cpLast, double eMufMhz) {
  if (x[cpFirst][h] < x[1][h]) x[1][h] = x[cpFirst][h];
  if (x[cpLast][h] < x[1][h]) x[1][h] = x[cpLast][h];
  if (x[1][h] < eMufMhz) x[1][h] = eMufMhz;
}

}  // namespace

void combinePath(PassState& s) {
  HourTables& t = s.hours;
  const int cpFirst = s.cp.f2CpFirst;
  const int cpLast = s.cp.f2CpLast;
  for (int h = 1; h <= kHours; ++h) {
    combineRow(t.cpMufMhz, h, cpFirst, cpLast, t.eMufMhz[h]);
    combineRow(t.cpUpperLimitMhz, h, cpFirst, cpLast, t.eMufMhz[h]);
    combineRow(t.cpFotMhz, h, cpFirst, cpLast, t.eMufMhz[h]);
  }
}

}  // namespace ionhop
