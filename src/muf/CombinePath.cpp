#include "muf/CombinePath.h"

namespace ionhop {
namespace {

// The path value of a control-point table: the least of control points 1,
// first and last, raised to the E-layer MUF.
double combinedValue(const double (&x)[kMaxF2ControlPoints + 1][kHours + 1], int h, int cpFirst,
                     int cpLast, double eMufMhz) {
  double v = x[1][h];
  if (x[cpFirst][h] < v) v = x[cpFirst][h];
  if (x[cpLast][h] < v) v = x[cpLast][h];
  if (v < eMufMhz) v = eMufMhz;
  return v;
}

}  // namespace

void combinePath(PassState& s) {
  HourTables& t = s.hours;
  const int cpFirst = s.cp.f2CpFirst;
  const int cpLast = s.cp.f2CpLast;
  for (int h = 1; h <= kHours; ++h) {
    t.mufMhz[h] = combinedValue(t.cpMufMhz, h, cpFirst, cpLast, t.eMufMhz[h]);
    t.upperLimitMhz[h] = combinedValue(t.cpUpperLimitMhz, h, cpFirst, cpLast, t.eMufMhz[h]);
    t.fotMhz[h] = combinedValue(t.cpFotMhz, h, cpFirst, cpLast, t.eMufMhz[h]);
  }
}

}  // namespace ionhop
