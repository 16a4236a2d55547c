#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "ionhop/Noise.h"
#include "ionhop/ShippedData.h"

namespace ionhop {
namespace {

// The file's first line: "month= 1 ASCII Ionospheric coefficient file ...".
constexpr std::string_view kMonthTag = "month=";

// The header line of a record, as the file spells it, and its value count.
struct RecordName {
  std::string_view header;
  std::size_t count;
};
constexpr RecordName kDud{"DUD(5,12,5)", 300};
constexpr RecordName kFam{"FAM(14,12)", 168};
constexpr RecordName kFakp{"FAKP(29,16,6)", 2784};
constexpr RecordName kFakabp{"FAKABP(2,6)", 12};

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

// A header line holds letters, digits, parentheses and commas only and
// begins with a letter; a value line begins with a blank, a sign or a digit.
bool isHeaderLine(std::string_view line) {
  const std::string_view t = trimmed(line);
  return !t.empty() && ((t.front() >= 'A' && t.front() <= 'Z') || (t.front() >= 'a' && t.front() <= 'z'));
}

// Splits the text into lines (LF, the CR of CR LF dropped by trimmed()).
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

template <std::size_t N>
void readRecord(const std::vector<std::string_view>& lines, const RecordName& name,
                std::array<double, N>& values, const std::string& source) {
  static_assert(N > 0);
  std::size_t at = 0;
  while (at < lines.size() && trimmed(lines[at]) != name.header) ++at;
  if (at == lines.size())
    throw NoiseDataError("noise coefficient file " + source + ": no record " +
                         std::string(name.header));
  std::size_t count = 0;
  for (++at; at < lines.size() && !isHeaderLine(lines[at]) && count < N; ++at) {
    const std::string line(lines[at]);
    const char* p = line.c_str();
    while (true) {
      while (*p == ' ' || *p == '\r') ++p;
      if (*p == '\0') break;
      char* end = nullptr;
      errno = 0;
      const double v = std::strtod(p, &end);
      if (end == p || errno == ERANGE || !std::isfinite(v))
        throw NoiseDataError("noise coefficient file " + source + ": record " +
                             std::string(name.header) + ", line " + std::to_string(at + 1) +
                             ": not a number: \"" + std::string(trimmed(lines[at])) + "\"");
      if (count == N)
        throw NoiseDataError("noise coefficient file " + source + ": record " +
                             std::string(name.header) + " holds more than " +
                             std::to_string(N) + " values");
      values[count++] = v;
      p = end;
    }
  }
  if (count != name.count)
    throw NoiseDataError("noise coefficient file " + source + ": record " +
                         std::string(name.header) + " holds " + std::to_string(count) +
                         " values, not " + std::to_string(name.count));
}

std::filesystem::path existingFolder(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder, error) ? folder : std::filesystem::path();
}

std::string monthFileName(int month) {
  char name[16];
  std::snprintf(name, sizeof name, "coeff%02d.asc", month);
  return name;
}

}  // namespace

NoiseCoefficients parseNoiseCoefficients(std::string_view text, const std::string& source) {
  const std::vector<std::string_view> lines = linesOf(text);
  NoiseCoefficients c;
  const std::string_view first = lines.empty() ? std::string_view() : trimmed(lines[0]);
  if (first.substr(0, kMonthTag.size()) != kMonthTag)
    throw NoiseDataError("noise coefficient file " + source +
                         ": the first line does not begin with \"month=\"");
  const std::string monthText(first.substr(kMonthTag.size(), 3));
  char* end = nullptr;
  const long month = std::strtol(monthText.c_str(), &end, 10);
  if (end == monthText.c_str() || month < 1 || month > 12)
    throw NoiseDataError("noise coefficient file " + source + ": the month on its first line (\"" +
                         monthText + "\") is not 1..12");
  c.month = static_cast<int>(month);
  readRecord(lines, kDud, c.dud, source);
  readRecord(lines, kFam, c.fam, source);
  readRecord(lines, kFakp, c.fakp, source);
  readRecord(lines, kFakabp, c.fakabp, source);
  return c;
}

NoiseCoefficients readNoiseCoefficients(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw NoiseDataError("noise coefficient file " + path + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw NoiseDataError("noise coefficient file " + path + ": cannot be read");
  return parseNoiseCoefficients(text.str(), path);
}

std::string noiseDataFolder() {
  const char* fromEnvironment = std::getenv("IONHOP_NOISE_DATA");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return existingFolder(shippedDataPath("noise")).string();
}

const NoiseCoefficients& noiseCoefficientsOfMonth(int month) {
  if (month < 1 || month > 12)
    throw std::out_of_range("noise coefficients: month " + std::to_string(month) +
                            " is not 1..12");
  static std::mutex guard;
  static std::array<std::unique_ptr<const NoiseCoefficients>, 12> loaded;
  const std::lock_guard<std::mutex> lock(guard);
  auto& slot = loaded[static_cast<std::size_t>(month - 1)];
  if (!slot) {
    const std::string folder = noiseDataFolder();
    if (folder.empty())
      throw NoiseDataError(
          "noise coefficient files: no folder data/noise (set IONHOP_NOISE_DATA to the folder "
          "holding coeff01.asc .. coeff12.asc)");
    const std::string path = (std::filesystem::path(folder) / monthFileName(month)).string();
    NoiseCoefficients c = readNoiseCoefficients(path);
    if (c.month != month)
      throw NoiseDataError("noise coefficient file " + path + ": its first line says month " +
                           std::to_string(c.month) + ", not " + std::to_string(month));
    slot = std::make_unique<const NoiseCoefficients>(std::move(c));
  }
  return *slot;
}

}  // namespace ionhop
