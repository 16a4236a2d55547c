// The manual page's ranges are the rules': for every key whose accepted
// values are a range narrower than its type, the key's entry in
// docs/ionhop.1 states that range ("\-99.9 to 100"), so that the page and
// the refusals cannot drift apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/CircuitCheck.h"
#include "driver/CircuitReadings.h"

namespace ionhop {
namespace {

std::string manualPage() {
  std::ifstream in(std::filesystem::path(IONHOP_SOURCE_DIR) / "docs" / "ionhop.1");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The entry of a key: from its .TP heading line (".B [Gain]",
// ".BR [Lat1] \", \" [Long1]") to the next .TP, .PP or .SH.
std::string entryOf(const std::string& page, const std::string& key) {
  std::size_t at = 0;
  while ((at = page.find(".TP\n", at)) != std::string::npos) {
    at += 4;
    const std::size_t lineEnd = page.find('\n', at);
    if (page.compare(at, 1, ".") != 0 || page.substr(at, lineEnd - at).find(key) ==
                                              std::string::npos)
      continue;
    std::size_t end = lineEnd;
    for (const char* next : {"\n.TP\n", "\n.PP\n", "\n.SH "})
      end = std::min(end == lineEnd ? page.size() : end, page.find(next, lineEnd));
    return page.substr(lineEnd + 1, end - lineEnd - 1);
  }
  return {};
}

// A number as the page writes it: %g, a minus as "\-".
std::string manNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  std::string s = text;
  if (s[0] == '-') s = "\\" + s;
  return s;
}

TEST(ManualPage, EveryKeyRangeIsTheRulesRange) {
  const std::string page = manualPage();
  ASSERT_FALSE(page.empty());
  const std::vector<CircuitKeyRange> ranges = documentedKeyRanges();
  // Month, SSN, the four coordinates, gain, minimum angle, the two grid
  // counts and the eleven frequencies at least.
  ASSERT_GE(ranges.size(), 20u);
  for (const CircuitKeyRange& range : ranges) {
    std::string key = circuitKeyText(range.key);
    if (key.rfind("[Freq", 0) == 0) key = "[Freq01]";  // one entry for the eleven
    const std::string entry = entryOf(page, key);
    ASSERT_FALSE(entry.empty()) << key << " has no entry in docs/ionhop.1";
    const std::string stated = manNumber(range.low) + " to " + manNumber(range.high);
    EXPECT_NE(entry.find(stated), std::string::npos)
        << key << ": docs/ionhop.1 should state \"" << stated << "\":\n" << entry;
  }
}

}  // namespace
}  // namespace ionhop
