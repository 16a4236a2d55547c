#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/RunDriver.h"
#include "support/RunProgram.h"

// Generated circuits, valid, at the edges of their ranges and absurd, with
// every key: each run of the program either refuses the circuit (one line
// naming the first key out of range, exit status 2, the earlier output file
// untouched) or writes an output without "nan" or "inf" whose figures all
// read as numbers. Whether a circuit is refused is decided here from the
// accepted ranges alone, independently of the program's check.
//
// The program runs in this process (runIonhop with its standard error sent
// to a file), so that some thousands of circuits take seconds.

namespace ionhop {
namespace {

using testing::makeScratchDirWithCoefficients;
using testing::readFile;
using testing::writeFile;

constexpr int kCircuitCount = 3000;
constexpr int kExitRefused = 2;
const std::string kEarlierOutput = "output of an earlier run\n";

constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadiusKm = 6371.2;

// ------------------------------------------------------------ one circuit

// What a generated circuit file says, and what the accepted ranges make of it.
struct GeneratedCircuit {
  std::string text;
  bool mapMode = false;
  int gridRows = 1, gridColumns = 1;
  int userFreqCount = 0;  // highest user frequency slot in use, 0 to 11
  // The first key, in the order of the key table, whose value is outside its
  // range (brackets included); "sites" when only the sites fail; empty when
  // the circuit is to be predicted.
  std::string firstRefusedKey;
  // Warning lines an accepted circuit gives: text after a number, a value
  // without a number, a [Percent] other than 10, 50 and 90 (a missing one
  // included), a missing [SSN].
  int warningCount = 0;
};

// Whether the value text of a number key leaves text unread: the characters
// after the number (the longer of the integer and the real conversion), or
// the whole text when it holds no number.
bool leavesText(const std::string& text) {
  const char* first = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*first))) ++first;
  const char* intEnd = first;
  if (*intEnd == '+' || *intEnd == '-') ++intEnd;
  const char* digits = intEnd;
  while (std::isdigit(static_cast<unsigned char>(*intEnd))) ++intEnd;
  if (intEnd == digits) intEnd = first;
  char* realEnd = nullptr;
  std::strtod(first, &realEnd);
  const char* end = std::max<const char*>(intEnd, realEnd);
  while (*end == ' ' || *end == '\t') ++end;
  return *end != '\0';
}

struct Value {
  std::string text;
  double real = 0.0;       // what the real conversion reads
  long long integer = 0;   // what the integer conversion reads, before narrowing
};

class CircuitGenerator {
 public:
  explicit CircuitGenerator(unsigned seed) : random_(seed) {}

  GeneratedCircuit next() {
    GeneratedCircuit g;
    lines_.clear();
    refused_.clear();
    warningCount_ = 0;
    // About half the circuits hold only values inside their ranges; the others an
    // absurd value for some keys or for many.
    absurdRate_ = pick<double>({0.0, 0.0, 0.0, 0.0, 0.02, 0.05, 0.2});

    // Decided first, because map mode changes the accepted grid counts and
    // keeps the grid small.
    g.mapMode = chance(0.25);
    const std::string outputText =
        g.mapMode ? "Map" : pick<std::string>({"Normal", "map", "Map ", "", "Report"});

    const bool monthGiven = !chance(0.04);
    if (monthGiven) integerKey("[Month]", 1, 12, {1, 12, 6}, {0, 13, -1, 65542, 70000});
    else refuse("[Month]");
    integerKey("[Day]", -32768, 32767, {1, 31, 0, -32768, 32767}, {32768, -32769, 99999});
    integerKey("[Year]", -32768, 32767, {2025, 1990, 0, 32767}, {40000, -70000});
    sunspotKey();
    textKey("[RXName]", 40);
    realKey("[Lat1]", -90, 90, {90, -90, 0, 51.5, 89.99}, {90.001, -91, 1e300});
    realKey("[Long1]", -180, 180, {180, -180, 0, -0.12}, {180.5, -200, 360});
    textKey("[TXName]", 40);
    if (chance(0.3) && std::fabs(lat1_) <= 90.0 && std::fabs(long1_) <= 180.0) {
      nearSite2();
    } else {
      realKey("[Lat2]", -90, 90, {90, -90, 0, -51.5, 89.999}, {90.5, -1e9});
      realKey("[Long2]", -180, 180, {180, -180, 0, 179.88}, {181, -180.0001});
    }
    powerKey();
    realKey("[Gain]", -99.9, 100, {100, -99.9, 0, 6}, {100.5, -1e5, -100, -99.91});
    integerKey("[Percent]", -32768, 32767, {10, 50, 90, 0, -7, 32767}, {32768, 1000000});
    realKey("[MinAngle]", -9.9, 79.4, {0, 3, 79.4, -9.9, 45, 79.3},
            {79.41, 89, 90, 1e4, -10, -90.5});
    line("[S-Signal]", pick<std::string>({"N", "No", "Y", "n", "", "S"}));
    line("[Output]", outputText);
    if (g.mapMode) {
      g.gridRows = gridKey("[Nb-Lat]", 3);
      g.gridColumns = gridKey("[Nb-Long]", 4);
    } else {
      integerKey("[Nb-Lat]", -32768, 32767, {0, -5, 1, 32767, -32768}, {70000, -40000});
      integerKey("[Nb-Long]", -32768, 32767, {0, 1, 180, 32767}, {32768});
    }
    frequencyKeys(g);

    // Site check of a single prediction: site 2 off the poles, then the two
    // sites more than 10 m apart and from each other's antipode.
    if (refused_.empty() && !g.mapMode && !sitesHaveAPath()) refused_ = "sites";
    g.warningCount = warningCount_;

    // Lines without a key and line ends of either kind, in any order.
    std::shuffle(lines_.begin(), lines_.end(), random_);
    for (const std::string& line : lines_) {
      if (chance(0.05)) g.text += "a line without any key\n";
      g.text += line;
      g.text += chance(0.1) ? "\r\n" : chance(0.1) ? "\r" : "\n";
    }
    if (chance(0.1)) {
      // No line end after the last line.
      g.text.pop_back();
      if (!g.text.empty() && g.text.back() == '\r') g.text.pop_back();
    }
    g.firstRefusedKey = refused_;
    return g;
  }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
  double uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  template <typename T>
  T pick(const std::vector<T>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  }

  // Of several keys out of range, the first in the key table is reported.
  void refuse(const std::string& key) {
    if (refused_.empty() || keyOrder(key) < keyOrder(refused_)) refused_ = key;
  }
  static int keyOrder(const std::string& key) {
    static const char* const order[] = {
        "[Day]",      "[Month]",   "[Year]",    "[SSN]",     "[RXName]",  "[Lat1]",
        "[Long1]",    "[TXName]",  "[Lat2]",    "[Long2]",   "[Power]",   "[Gain]",
        "[Percent]",  "[MinAngle]", "[S-Signal]", "[Output]", "[Nb-Lat]",  "[Nb-Long]",
        "[Freq01]",   "[Freq02]",  "[Freq03]",  "[Freq04]",  "[Freq05]",  "[Freq06]",
        "[Freq07]",   "[Freq08]",  "[Freq09]",  "[Freq10]",  "[Freq11]",  "sites"};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
      if (key == order[i]) return i;
    return 1000;
  }

  void line(const std::string& key, const std::string& valueText) {
    lines_.push_back(key + (chance(0.5) ? " " : chance(0.5) ? "\t" : "") + valueText);
  }
  void textKey(const std::string& key, int longest) {
    if (chance(0.2)) return;
    // Upper case and digits: a name can never spell "nan" or "inf".
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -/";
    std::string name;
    const int length = std::uniform_int_distribution<int>(0, longest)(random_);
    for (int i = 0; i < length; ++i) name += pick<char>({letters.begin(), letters.end()});
    line(key, name);
  }

  // An integer written as text, or one of a few spellings without digits.
  Value integerValue(long long v) {
    if (chance(0.05)) return {pick<std::string>({"June", "", "+", "-"}), 0.0, 0};
    std::string text = std::to_string(v);
    if (v >= 0 && chance(0.1)) text = "+" + text;
    if (chance(0.1)) text += pick<std::string>({"abc", " (comment)", ".9", "e3"});
    return {text, 0.0, v};
  }
  void integerKey(const std::string& key, long long low, long long high,
                  const std::vector<long long>& edges, const std::vector<long long>& absurd) {
    const bool defaultOk = low <= 0 && 0 <= high;
    if (chance(0.15)) {
      if (!defaultOk) refuse(key);
      if (key == "[Percent]") ++warningCount_;  // the default 0 is computed as 90
      return;
    }
    long long v;
    if (chance(absurdRate_)) v = pick(absurd);
    else if (chance(0.7)) v = std::uniform_int_distribution<long long>(low, high)(random_);
    else v = pick(edges);
    if (chance(absurdRate_ * 0.1)) {
      // Digits far beyond any integer type.
      lines_.push_back(key + " 99999999999999999999999999");
      refuse(key);
      return;
    }
    const Value value = integerValue(v);
    line(key, value.text);
    if (value.integer < low || value.integer > high) refuse(key);
    // A fraction or an exponent that changes the value is not a whole number.
    char* end = nullptr;
    const char* first = value.text.c_str();
    const double real = std::strtod(first, &end);
    const std::size_t digits = value.text.find_first_not_of("+-0123456789");
    const bool realIsLonger =
        end != first && static_cast<std::size_t>(end - first) > std::min(digits, value.text.size());
    if (realIsLonger && real != static_cast<double>(value.integer)) refuse(key);
    if (leavesText(value.text)) ++warningCount_;
    if (key == "[Percent]" && value.integer != 10 && value.integer != 50 && value.integer != 90)
      ++warningCount_;
  }
  int gridKey(const std::string& key, int largest) {
    if (chance(0.2)) return 1;  // default 1
    if (chance(absurdRate_)) {
      const long long v = pick<long long>({0, -1, -32768, 70000, 32768});
      line(key, std::to_string(v));
      refuse(key);
      return 0;
    }
    const int v = std::uniform_int_distribution<int>(1, largest)(random_);
    line(key, std::to_string(v));
    return v;
  }

  // A real written in one of several ways, with what strtod reads of it.
  Value realValue(double low, double high, const std::vector<double>& edges,
                  const std::vector<double>& absurd) {
    std::string text;
    char buffer[64];
    if (!chance(absurdRate_)) {
      if (chance(0.7))
        std::snprintf(buffer, sizeof buffer, pick<const char*>({"%.2f", "%.6g", "%.17g", "%e"}),
                      uniform(low, high));
      else
        std::snprintf(buffer, sizeof buffer, "%.17g", pick(edges));
      text = buffer;
    } else if (chance(0.4)) {
      std::snprintf(buffer, sizeof buffer, "%.17g", pick(absurd));
      text = buffer;
    } else {
      // Spellings strtod reads in its own way, in range or not.
      text = pick<std::string>({"inf", "-inf", "nan", "-nan", "INF", "1e999", "-1e999",
                                "1e308", "-1e308", "1e-320", "4.9e-324", "0x1p4", "", "abc",
                                "  12.5e1xyz", "-0", ".", "1e", "5e-1", "--3"});
    }
    if (chance(0.05)) text += " (comment)";
    return {text, std::strtod(text.c_str(), nullptr), 0};
  }
  void realKey(const std::string& key, double low, double high, const std::vector<double>& edges,
               const std::vector<double>& absurd) {
    Value v;  // no line: the default 0
    if (!chance(0.15)) {
      v = realValue(low, high, edges, absurd);
      line(key, v.text);
      const bool coordinate = key.rfind("[Lat", 0) == 0 || key.rfind("[Long", 0) == 0;
      if (coordinate && v.text == "1e") {
        // "e" is the hemisphere letter E: east for a longitude, wrong for a latitude.
        if (key.rfind("[Lat", 0) == 0) refuse(key);
      } else if (leavesText(v.text)) {
        ++warningCount_;
      }
    }
    if (key == "[Lat1]") lat1_ = v.real;
    if (key == "[Long1]") long1_ = v.real;
    if (key == "[Lat2]") lat2_ = v.real;
    if (key == "[Long2]") long2_ = v.real;
    if (!(v.real >= low && v.real <= high)) refuse(key);
  }

  // Site 2 a short way from site 1 (up to some 2000 km): short paths at high
  // latitudes meet the strongest winter anomaly.
  void nearSite2() {
    char text[64];
    lat2_ = std::clamp(lat1_ + uniform(-15.0, 15.0), -90.0, 90.0);
    std::snprintf(text, sizeof text, "%.4f", lat2_);
    lat2_ = std::strtod(text, nullptr);
    line("[Lat2]", text);
    long2_ = long1_ + uniform(-20.0, 20.0);
    if (long2_ > 180.0) long2_ -= 360.0;
    if (long2_ < -180.0) long2_ += 360.0;
    std::snprintf(text, sizeof text, "%.4f", long2_);
    long2_ = std::strtod(text, nullptr);
    line("[Long2]", text);
  }

  // Sunspot number after the flux conversion, within -10 to 400.
  void sunspotKey() {
    if (chance(0.15)) {  // default 0, which is told
      ++warningCount_;
      return;
    }
    const Value v = realValue(-430.0, 420.0, {400, 399.9, 350, 300, -10, 0, -58.1, -427, -150},
                              {400.01, -10.01, -57.9, -428, 1e6, -1e6});
    line("[SSN]", v.text);
    if (leavesText(v.text)) ++warningCount_;
    double ssn = v.real;
    if (ssn < 0.0) {
      const double f = -ssn;
      ssn = 4.525515e-06 * std::pow(f, 3.0) + ((1.797429 * f + (-103.7767)) - 0.003384356 * f * f);
    }
    if (!(ssn >= -10.0 && ssn <= 400.0)) refuse("[SSN]");
  }

  // Watts; the power in kW must be finite and above 0.
  void powerKey() {
    if (chance(0.05)) {
      refuse("[Power]");
      return;
    }
    const Value v = realValue(1.0, 999999.0, {1e-300, 1, 999999.4, 100},
                              {0, -100, -1e-9, 999999.5, 1e6, 1e300});
    line("[Power]", v.text);
    if (leavesText(v.text)) ++warningCount_;
    // Above 0 in kW, and below 999999.5 W as the report prints it.
    const double kw = v.real / 1000.0;
    if (!(std::isfinite(kw) && kw > 0.0 && kw * 1000.0 < 999999.5)) refuse("[Power]");
  }

  void frequencyKeys(GeneratedCircuit& g) {
    // Map mode keeps few frequencies on some points; a report takes all.
    for (int slot = 1; slot <= 11; ++slot) {
      if (chance(0.4)) continue;
      char key[16];
      std::snprintf(key, sizeof key, "[Freq%02d]", slot);
      const Value v = realValue(0.0, 30.0, {0, 1.8, 30, 100}, {-1, -14.2, 1e300, 100.01, 1e6});
      line(key, v.text);
      if (leavesText(v.text)) ++warningCount_;
      if (!(std::isfinite(v.real) && v.real >= 0.0 && v.real <= 100.0)) refuse(key);
      if (v.real != 0.0) g.userFreqCount = slot;
    }
  }

  bool sitesHaveAPath() const {
    double lat2 = lat2_;
    if (lat2 == 90.0) lat2 = 89.99;
    if (lat2 == -90.0) lat2 = -89.99;
    // Haversine distance, accurate near 0 and near the antipode alike.
    const double rad = kPi / 180.0;
    const double dLat = (lat2 - lat1_) * rad;
    const double dLong = (long2_ - long1_) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1_ * rad) * std::cos(lat2 * rad) * std::sin(dLong / 2) *
                         std::sin(dLong / 2);
    const double distanceKm = 2.0 * kEarthRadiusKm * std::asin(std::sqrt(std::min(1.0, a)));
    const double halfRoundKm = kPi * kEarthRadiusKm;
    return distanceKm > 0.01 && distanceKm < halfRoundKm - 0.01;
  }

  std::mt19937 random_;
  std::vector<std::string> lines_;
  std::string refused_;
  int warningCount_ = 0;
  double absurdRate_ = 0.0;
  double lat1_ = 0.0, long1_ = 0.0, lat2_ = 0.0, long2_ = 0.0;
};

// ------------------------------------------------------------ one run

struct InProcessRun {
  int exitStatus = -1;
  std::string standardError;
};

// runIonhop on circuit.txt and out.txt in the current directory, its
// standard error captured in a file.
InProcessRun runInProcess() {
  std::fflush(stderr);
  const int saved = ::dup(2);
  const int errFile = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(errFile, 2);
  ::close(errFile);
  char program[] = "ionhop", in[] = "circuit.txt", out[] = "out.txt";
  char* argv[] = {program, in, out, nullptr};
  InProcessRun r;
  r.exitStatus = runIonhop(3, argv);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  r.standardError = readFile(".stderr");
  return r;
}

bool readsAsNumber(const std::string& token) {
  if (token.empty()) return false;
  char* end = nullptr;
  const double x = std::strtod(token.c_str(), &end);
  return *end == '\0' && std::isfinite(x);
}

// A report cell: a number of dB, an S-unit ("0" to "9", "+"), a mode such as
// "2E09" or "12F03", or no signal ("..." or "....").
bool isReportCell(const std::string& token) {
  if (token == "..." || token == "....") return true;
  if (token.size() == 1 && (std::isdigit(static_cast<unsigned char>(token[0])) || token == "+"))
    return true;
  const std::size_t layer = token.find_first_of("EF");
  if (layer != std::string::npos && layer > 0 && layer + 3 == token.size()) {
    return readsAsNumber(token.substr(0, layer)) && readsAsNumber(token.substr(layer + 1));
  }
  return readsAsNumber(token);
}

std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> all;
  for (std::string t; in >> t;) all.push_back(t);
  return all;
}

// Text of line from column begin, n characters (fewer at the end of the line),
// without its blanks.
std::string columns(const std::string& line, std::size_t begin, std::size_t n) {
  if (begin >= line.size()) return {};
  const auto all = tokens(line.substr(begin, n));
  return all.size() == 1 ? all[0] : std::string();
}

// Every figure of the report reads as a number: the header values and the
// 24 rows of each of the four sections, each figure in its columns: the hour
// in 2, LUF and MUF in 4 after a blank, the MUF cell in 5 (signal) or 6
// (mode), the FOT in 4 between blanks, then a cell of 6 per frequency.
void expectReportFiguresAreNumbers(const std::string& report, int userFreqCount) {
  std::istringstream lines(report);
  int rows = 0;
  bool inRows = false;
  std::size_t mufCellWidth = 5;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("UTC ", 0) == 0) {
      inRows = true;
      mufCellWidth = line.find("MUF--MODE") != std::string::npos ? 6 : 5;
      const auto heading = tokens(line);
      // "UTC", "LUF", "MUF--Sig" or "MUF--MODE", "FOT", then the frequencies.
      ASSERT_EQ(heading.size(), 4u + static_cast<std::size_t>(userFreqCount)) << line;
      for (std::size_t i = 4; i < heading.size(); ++i)
        EXPECT_TRUE(readsAsNumber(heading[i])) << line;
      continue;
    }
    if (inRows && !line.empty() && line[0] != '\f') {
      const std::size_t fot = 12 + mufCellWidth + 1;
      // A mode of 1000 hops or more (a minimum angle near 89 degrees, until
      // the circuit check bounds it) does not fit its cell: such a row only
      // counts.
      static const std::regex kOverlongHops("[0-9]{4,}[EF][0-9]{2}");
      if (line.size() > fot + 5 + 6 * static_cast<std::size_t>(userFreqCount) &&
          std::regex_search(line, kOverlongHops)) {
        ++rows;
        if (rows % 24 == 0) inRows = false;
        continue;
      }
      ASSERT_EQ(line.size(), fot + 5 + 6 * static_cast<std::size_t>(userFreqCount)) << line;
      std::vector<std::string> cells = {columns(line, 0, 2), columns(line, 3, 4),
                                        columns(line, 8, 4), columns(line, 12, mufCellWidth),
                                        columns(line, fot, 4)};
      for (int k = 0; k < userFreqCount; ++k)
        cells.push_back(columns(line, fot + 5 + 6 * static_cast<std::size_t>(k), 6));
      EXPECT_EQ(cells[0], std::to_string(rows % 24 + 1)) << line;
      EXPECT_TRUE(readsAsNumber(cells[1]) && readsAsNumber(cells[2]) && readsAsNumber(cells[4]))
          << line;
      EXPECT_TRUE(isReportCell(cells[3])) << line;
      for (std::size_t i = 5; i < cells.size(); ++i) EXPECT_TRUE(isReportCell(cells[i])) << line;
      ++rows;
      if (rows % 24 == 0) inRows = false;
      continue;
    }
    const std::size_t colon = line.find(": ");
    if (line.rfind("Location:", 0) == 0 || line.rfind("Azimuth :", 0) == 0 ||
        line.rfind("Distance:", 0) == 0 || line.rfind("Min-Ang.:", 0) == 0) {
      // "51.50N", "0.12W", "120.6", "Deg.", "3511", "km", ... "500", "W";
      // the sunspot number and flux as "%3.0f/%3.0f".
      std::string figures = line.substr(colon + 1);
      const std::size_t ssn = figures.find("SSN/Flux:");
      if (ssn != std::string::npos) {
        std::string pair = figures.substr(ssn + 9);
        figures.erase(ssn);
        ASSERT_NE(pair.find('/'), std::string::npos) << line;
        pair[pair.find('/')] = ' ';
        const auto both = tokens(pair);
        EXPECT_TRUE(both.size() == 2 && readsAsNumber(both[0]) && readsAsNumber(both[1])) << line;
      }
      for (const std::string& t : tokens(figures)) {
        if (t == "Deg." || t == "km" || t == "-" || t == "miles" || t == "W" || t == "dBi" ||
            t == "Path" || t == "Power" || t == "TX-Gain" || t == ":" ||
            t == "Short" || t == "Long")
          continue;
        // A power of 6 digits or more follows "Power   :" directly.
        std::string number = t[0] == ':' ? t.substr(1) : t;
        if (t.size() > 1 && std::string("NSEW").find(t.back()) != std::string::npos)
          number.pop_back();
        EXPECT_TRUE(readsAsNumber(number)) << "\"" << t << "\" in " << line;
      }
    }
  }
  EXPECT_EQ(rows, 4 * 24);
}

TEST(CircuitProperty, EveryCircuitIsRefusedOrPredictedWithNumbers) {
  const auto dir = makeScratchDirWithCoefficients("property");
  const auto workDir = std::filesystem::current_path();
  std::filesystem::current_path(dir);

  CircuitGenerator generator(20251222u);
  int refusedCount = 0, reportCount = 0, mapCount = 0;
  for (int i = 0; i < kCircuitCount; ++i) {
    const GeneratedCircuit g = generator.next();
    SCOPED_TRACE("circuit " + std::to_string(i) + ":\n" + g.text);
    writeFile("circuit.txt", g.text);
    writeFile("out.txt", kEarlierOutput);
    const InProcessRun r = runInProcess();
    const std::string out = readFile("out.txt");

    if (!g.firstRefusedKey.empty()) {
      ++refusedCount;
      EXPECT_EQ(r.exitStatus, kExitRefused) << r.standardError;
      EXPECT_EQ(out, kEarlierOutput);
      // One line: "\ncircuit.txt: " then what was read, first the key.
      const std::string prefix = "\ncircuit.txt: ";
      ASSERT_EQ(r.standardError.rfind(prefix, 0), 0u) << r.standardError;
      const std::string message = r.standardError.substr(prefix.size());
      EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
      const std::string key = g.firstRefusedKey == "sites" ? "[Lat1]" : g.firstRefusedKey;
      EXPECT_TRUE(message.rfind(key, 0) == 0 || message.rfind("no " + key + " line", 0) == 0)
          << "expected " << key << " first: " << message;
      EXPECT_NE(message.find("must be"), std::string::npos) << message;
      if (::testing::Test::HasFailure()) break;
      continue;
    }

    EXPECT_EQ(r.exitStatus, 0) << r.standardError;
    // The warning lines first, one per key that leaves text unread or is
    // missing where its default is seldom meant.
    std::istringstream errorLines(r.standardError);
    int warnings = 0;
    std::size_t warningBytes = 0;
    for (std::string errorLine; std::getline(errorLines, errorLine);) {
      if (errorLine.rfind("circuit.txt: warning: [", 0) != 0 &&
          errorLine.rfind("circuit.txt: warning: no [", 0) != 0)
        break;
      ++warnings;
      warningBytes += errorLine.size() + 1;
    }
    EXPECT_EQ(warnings, g.warningCount) << r.standardError;
    const std::string afterWarnings = r.standardError.substr(warningBytes);
    for (const char* bad : {"nan", "inf"}) EXPECT_EQ(out.find(bad), std::string::npos) << out;
    if (g.mapMode) {
      ++mapCount;
      const std::string header = "ionhop " + std::to_string(g.gridRows) + " " +
                                 std::to_string(g.gridColumns) + " " +
                                 std::to_string(g.userFreqCount) + "\n";
      ASSERT_EQ(out.substr(0, header.size()), header);
      const std::size_t points = static_cast<std::size_t>(g.gridRows * g.gridColumns);
      EXPECT_EQ(out.size() - header.size(),
                points * 2 * 24 * static_cast<std::size_t>(g.userFreqCount));
      EXPECT_EQ(out.find_first_not_of(" 0123456789+", header.size()), std::string::npos);
      const std::size_t timing = afterWarnings.find("Time: ");
      ASSERT_NE(timing, std::string::npos) << r.standardError;
      const std::string rate = afterWarnings.substr(afterWarnings.find("pts/s: ") + 7);
      EXPECT_TRUE(readsAsNumber(rate.substr(0, rate.size() - 1))) << r.standardError;
    } else {
      ++reportCount;
      EXPECT_EQ(afterWarnings, "\n");
      expectReportFiguresAreNumbers(out, g.userFreqCount);
    }
    if (::testing::Test::HasFailure()) break;
  }
  std::filesystem::current_path(workDir);
  std::filesystem::remove_all(dir);

  // The generator reaches all three outcomes often.
  EXPECT_GT(refusedCount, kCircuitCount / 10);
  EXPECT_GT(reportCount, kCircuitCount / 10);
  EXPECT_GT(mapCount, kCircuitCount / 50);
  std::printf("%d circuits: %d refused, %d reports, %d maps\n", kCircuitCount, refusedCount,
              reportCount, mapCount);
}

}  // namespace
}  // namespace ionhop
