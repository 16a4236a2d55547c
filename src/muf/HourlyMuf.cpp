#include "muf/HourlyMuf.h"

#include "muf/F2LayerParams.h"
#include "state/PredictionGuard.h"

namespace ionhop {

void computeHourlyMuf(PassState& s) {
  HourTables& t = s.hours;
  const int cpLast = s.cp.f2CpLast;
  const double fd = s.path.fDistanceFactor;

  // Control point 1 is computed on every path, also when the first F2
  // control point of the path is 2. What the model needs of a control point's
  // place alone is the same for all 24 hours.
  F2PlaceTerms place[kMaxF2ControlPoints + 1];
  for (int k = 1; k <= cpLast; ++k) {
    place[k] = f2PlaceTermsAt(*s.coefficients, s.circuit.month, s.circuit.sunspotNumber,
                              s.cp.cpLat[k], s.cp.cpLong[k]);
  }

  double gyroSumMhz = 0.0;
  for (int h = 1; h <= kHours; ++h) {
    double m3000F2Sum = 0.0;
    for (int k = 1; k <= cpLast; ++k) {
      const F2LayerParams p = f2LayerParamsAtHour(*s.coefficients, place[k], h);
      if (h == 1) gyroSumMhz = gyroSumMhz + p.gyroFreqMhz;

      t.cpMufMhz[k][h] = hopMufMhz(p.foF2Mhz, p.m3000F2Value, p.gyroFreqMhz, fd);
      t.cpFotMhz[k][h] = hopMufMhz(p.foF2ReducedMhz, p.m3000F2Value, p.gyroFreqMhz, fd);
      requireFiniteAbove0(t.cpMufMhz[k][h], "a MUF (MHz)", h, k);
      requireFiniteAbove0(t.cpFotMhz[k][h], "an FOT (MHz)", h, k);

      m3000F2Sum = m3000F2Sum + p.m3000F2Value;
    }
    t.m3000F2[h] = m3000F2Sum / cpLast;
  }
  // The gyro term depends on the place alone: its mean is that of hour 1.
  t.meanGyroFreqMhz = gyroSumMhz / cpLast;
}

}  // namespace ionhop
