#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "fieldstrength/AbsorptionLuf.h"

namespace ionhop {
namespace {

// A day of hourly values: `base` everywhere, `high` for hours from..to
// (inclusive, wrapping through midnight when from > to).
struct Plateau {
  int from, to;
  double high;
};

std::vector<double> day(double base, std::initializer_list<Plateau> plateaus = {}) {
  std::vector<double> l(kHours + 1, base);
  for (const Plateau& p : plateaus) {
    for (int h = p.from;; h = h % kHours + 1) {
      l[h] = p.high;
      if (h == p.to) break;
    }
  }
  return l;
}

std::vector<double> with(std::vector<double> l, std::initializer_list<std::pair<int, double>> set) {
  for (const auto& [h, v] : set) l[h] = v;
  return l;
}

struct DecayCase {
  const char* why;
  double thresholdMhz, floorMhz;
  std::vector<double> before;
  std::vector<double> after;
};

// Expected tables by hand from the three steps: the start hour S, the
// interpolation (q x 0.205 + 0.795) x 0.795 L[P] at S when T lies strictly
// inside the fall, then L[N] >= 0.795 L[N - 1] for the three hours after S.
TEST(ApplyLufDecay, StartHourInterpolationAndLimitedFall) {
  const DecayCase cases[] = {
      {"worked example: fall from 10 to 2 between 17 and 18, q = 0.5", 6.0, 2.0,
       day(2.0, {{8, 17, 10.0}}),
       with(day(2.0, {{8, 17, 10.0}}),
            {{18, 7.135125}, {19, 5.672424375}, {20, 4.509577378125}, {21, 3.585114015609375}})},
      {"every hour above T: no start hour", 6.0, 2.0, day(7.0, {{8, 17, 10.0}}),
       day(7.0, {{8, 17, 10.0}})},
      {"every hour below T: no start hour", 6.0, 2.0, day(2.0, {{8, 17, 5.0}}),
       day(2.0, {{8, 17, 5.0}})},
      {"fall from hour 24 to hour 1 found at H = 1 with P = 24", 6.0, 2.0,
       day(2.0, {{14, 24, 10.0}}),
       with(day(2.0, {{14, 24, 10.0}}),
            {{1, 7.135125}, {2, 5.672424375}, {3, 4.509577378125}, {4, 3.585114015609375}})},
      {"start hour 23: hours 24, 1 and 2 limited, 1 against 24", 6.0, 2.0,
       day(2.0, {{10, 22, 10.0}}),
       with(day(2.0, {{10, 22, 10.0}}),
            {{23, 7.135125}, {24, 5.672424375}, {1, 4.509577378125}, {2, 3.585114015609375}})},
      {"L[H] exactly T: no interpolation, H + 1 .. H + 3 limited", 6.0, 2.0,
       with(day(2.0, {{8, 17, 10.0}}), {{18, 6.0}}),
       with(day(2.0, {{8, 17, 10.0}}),
            {{18, 6.0}, {19, 4.77}, {20, 3.79215}, {21, 3.01475925}})},
      {"L[P] exactly T after a rise: start hour P, H limited against 0.795 T", 6.0, 2.0,
       with(day(2.0), {{17, 6.0}}),
       with(day(2.0), {{17, 6.0}, {18, 4.77}, {19, 3.79215}, {20, 3.01475925}})},
      {"flat at T from hour 1 to 2 names start hour 2; the later fall stays", 6.0, 2.0,
       day(2.0, {{1, 3, 6.0}, {4, 17, 10.0}}), day(2.0, {{1, 3, 6.0}, {4, 17, 10.0}})},
      {"only the first fall is treated", 6.0, 2.0, day(2.0, {{3, 6, 10.0}, {12, 17, 10.0}}),
       with(day(2.0, {{3, 6, 10.0}, {12, 17, 10.0}}),
            {{7, 7.135125}, {8, 5.672424375}, {9, 4.509577378125}, {10, 3.585114015609375}})},
      {"slow fall above the limit: only the start hour changes, q = 0.5 of 7 to 5", 6.0, 2.0,
       with(day(2.0, {{8, 17, 7.0}}), {{18, 5.0}, {19, 4.5}, {20, 4.0}, {21, 3.5}}),
       with(day(2.0, {{8, 17, 7.0}}),
            {{18, 4.9945875}, {19, 4.5}, {20, 4.0}, {21, 3.5}})},
      {"interpolated value below the floor is raised to it", 6.0, 5.0,
       with(day(5.0, {{8, 16, 8.0}}), {{17, 6.1}}),
       with(day(5.0, {{8, 16, 8.0}}), {{17, 6.1}})},
  };
  for (const auto& c : cases) {
    PassState s;
    s.path.lufThresholdMhz = c.thresholdMhz;
    s.path.lufFloorMhz = c.floorMhz;
    for (int h = 1; h <= kHours; ++h) s.hours.absorptionLufMhz[h] = c.before[h];
    applyLufDecay(s);
    for (int h = 1; h <= kHours; ++h) {
      EXPECT_NEAR(s.hours.lufMhz[h], c.after[h], 1e-12) << c.why << ", hour " << h;
      // The absorption LUF it starts from stays as it was.
      EXPECT_EQ(s.hours.absorptionLufMhz[h], c.before[h]) << c.why << ", hour " << h;
    }
  }
}

}  // namespace
}  // namespace ionhop
