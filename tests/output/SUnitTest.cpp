#include "output/SUnit.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "ionhop/SUnitScale.h"

namespace ionhop {
namespace {

struct SUnitCase {
  int fieldDb;
  char expected;
};

// Both edges of every step of the scale (one S-unit per 6 dB) and the ends of
// the 16-bit range.
TEST(SUnitChar, StepEdges) {
  const SUnitCase cases[] = {
      {-32768, ' '}, {-1037, ' '}, {-41, ' '}, {-40, '0'}, {-17, '0'}, {-16, '1'},
      {-11, '1'},    {-10, '2'},   {-5, '2'},  {-4, '3'},  {1, '3'},   {2, '4'},
      {7, '4'},      {8, '5'},     {13, '5'},  {14, '6'},  {19, '6'},  {20, '7'},
      {25, '7'},     {26, '8'},    {31, '8'},  {32, '9'},  {37, '9'},  {38, '+'},
      {200, '+'},    {32767, '+'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sUnitChar(static_cast<std::int16_t>(c.fieldDb)), c.expected) << c.fieldDb << " dB";
  }
}

// The scale the page draws on (sUnitScaleJson) is the one the map file is
// written on: each class starts where sUnitChar turns to its character, and
// below the threshold is no signal.
TEST(SUnitScaleJson, SameEdgesAsTheMapCharacters) {
  const auto scale = nlohmann::json::parse(sUnitScaleJson());
  const int noSignalBelowDb = scale.at("noSignalBelowDb").get<int>();
  EXPECT_EQ(noSignalBelowDb, kNoSignalBelowDb);
  EXPECT_EQ(sUnitChar(static_cast<std::int16_t>(noSignalBelowDb - 1)), ' ');
  const auto& units = scale.at("sUnits");
  ASSERT_EQ(units.size(), 11U);
  EXPECT_EQ(units.front().at("fromDb").get<int>(), noSignalBelowDb);
  // The map file's character of each class and the label the scale gives it.
  const std::string characters = "0123456789+";
  const char* const labels[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S9+"};
  for (std::size_t i = 0; i < units.size(); ++i) {
    const int fromDb = units[i].at("fromDb").get<int>();
    const std::string label = units[i].at("label").get<std::string>();
    EXPECT_EQ(label, labels[i]);
    EXPECT_EQ(sUnitChar(static_cast<std::int16_t>(fromDb)), characters[i]) << label;
    if (i > 0) {
      EXPECT_EQ(sUnitChar(static_cast<std::int16_t>(fromDb - 1)), characters[i - 1]) << label;
    }
  }
}

}  // namespace
}  // namespace ionhop
