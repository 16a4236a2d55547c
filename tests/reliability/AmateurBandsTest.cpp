// The amateur bands the front ends offer: the edges of the Radio
// Regulations' allocations, a usual frequency inside each band, and the JSON
// the page reads them from.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "ionhop/AmateurBands.h"

namespace ionhop {
namespace {

TEST(AmateurBands, EdgesAreTheWidestAllocationOfTheThreeRegions) {
  const struct {
    const char* name;
    double lowMhz, highMhz;
  } expected[] = {
      // Radio Regulations, Article 5 (the widest of Regions 1 to 3).
      {"160 m", 1.8, 2.0},       // Regions 2 and 3 from 1.8, Region 1 from 1.81
      {"80 m", 3.5, 4.0},        // Region 2 to 4.0, Region 1 to 3.8
      {"60 m", 5.3515, 5.3665},  // WRC-15, secondary, worldwide
      {"40 m", 7.0, 7.3},        // Region 2 to 7.3, Regions 1 and 3 to 7.2
      {"30 m", 10.1, 10.15},
      {"20 m", 14.0, 14.35},
      {"17 m", 18.068, 18.168},
      {"15 m", 21.0, 21.45},
      {"12 m", 24.89, 24.99},
      {"10 m", 28.0, 29.7},
  };
  const auto bands = amateurBands();
  ASSERT_EQ(bands.size(), std::size(expected));
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const AmateurBand& b = bands[i];
    EXPECT_EQ(b.name, expected[i].name);
    EXPECT_EQ(b.lowMhz, expected[i].lowMhz) << b.name;
    EXPECT_EQ(b.highMhz, expected[i].highMhz) << b.name;
    // The frequency a band button offers lies in the band, so that the button shows it pressed.
    EXPECT_GE(b.usualMhz, b.lowMhz) << b.name;
    EXPECT_LE(b.usualMhz, b.highMhz) << b.name;
    if (i > 0) {
      EXPECT_GT(b.lowMhz, bands[i - 1].highMhz) << b.name << ": bands in order, apart";
    }
  }
}

TEST(AmateurBands, JsonGivesEveryBandInOrder) {
  const nlohmann::json doc = nlohmann::json::parse(amateurBandsJson());
  const auto bands = amateurBands();
  ASSERT_EQ(doc.size(), bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(doc[i]["name"], std::string(bands[i].name));
    EXPECT_EQ(doc[i]["lowMhz"], bands[i].lowMhz);
    EXPECT_EQ(doc[i]["highMhz"], bands[i].highMhz);
    EXPECT_EQ(doc[i]["usualMhz"], bands[i].usualMhz);
    EXPECT_EQ(doc[i].size(), 4u);
  }
}

}  // namespace
}  // namespace ionhop
