#include "coefficients/CoefficientFile.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "coefficients/CoefficientSoundness.h"
#include "coefficients/Sha256.h"

namespace ionhop {
namespace {

constexpr long kWordMin = -32768;
constexpr long kWordMax = 32767;

// Number of elements of each table, in file order.
constexpr int kFoF2HourCount = 768;
constexpr int kFoF2PolarCount = 8;
constexpr int kFoF2MonthCount = 240;
constexpr int kM3000HourCount = 96;
constexpr int kM3000NoonCount = 20;
constexpr int kFotRatioCount = 36;

// 1-based file positions of the first element of the two tables the model
// divides by (through M(3000)F2 and the FOT ratio).
constexpr int kM3000HourFirst =
    kFoF2HourCount + kFoF2PolarCount + kFoF2MonthCount + 1;
constexpr int kFotRatioFirst = kM3000HourFirst + kM3000HourCount + kM3000NoonCount;

static_assert(kFotRatioFirst + kFotRatioCount - 1 == kCoefficientCount);

// Longest piece of an offending token quoted in a message.
constexpr std::size_t kQuotedTokenChars = 24;

enum class ReadStatus { kNumber, kEndOfFile, kNotANumber, kOutOfRange, kTooLong };

// Characters of the file taken so far, kept for the digest; past
// kMaxCoefficientFileChars the file counts as too long, so that an endless
// stream ends the load.
class CappedReader {
 public:
  explicit CappedReader(std::FILE* file) : file_(file) {}
  // The next character, EOF at the end; EOF too once the cap is passed.
  int next() {
    if (static_cast<long>(taken_.size()) > kMaxCoefficientFileChars) {
      capPassed_ = true;
      return EOF;
    }
    const int c = std::getc(file_);
    if (c != EOF) taken_ += static_cast<char>(c);
    return c;
  }
  void unread(int c) {
    std::ungetc(c, file_);
    taken_.pop_back();
  }
  bool capPassed() const { return capPassed_; }
  // The bytes taken, in order (a character given back is not among them).
  const std::string& taken() const { return taken_; }

 private:
  std::FILE* file_;
  std::string taken_;
  bool capPassed_ = false;
};

// SHA-256 of the bytes the reader took and of the rest of the stream, to its
// end: the digest of the file as it was read, in the one reading. Empty when
// the rest cannot be read.
std::string digestToTheEnd(const CappedReader& reader, std::FILE* file) {
  Sha256 digest;
  digest.update(reader.taken().data(), reader.taken().size());
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) digest.update(buffer, n);
  if (std::ferror(file)) return {};
  return digest.hex();
}

struct ReadResult {
  ReadStatus status = ReadStatus::kEndOfFile;
  std::int16_t word = 0;
  std::string text;  // the token as written, for messages
};

void appendQuoted(std::string& text, int c) {
  if (text.size() < kQuotedTokenChars) {
    text += static_cast<char>(c);
  } else if (text.size() == kQuotedTokenChars) {
    text += "...";
  }
}

// One optionally signed decimal integer after leading white space, as a
// formatted "%d" read takes it; the character that ends it stays unread.
ReadResult readDecimalIntegerUncapped(CappedReader& file) {
  ReadResult r;
  int c = file.next();
  while (c != EOF && std::isspace(c)) c = file.next();
  if (c == EOF) return r;

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = (c == '-');
    appendQuoted(r.text, c);
    c = file.next();
  }
  bool anyDigit = false;
  long magnitude = 0;  // held at most one past the range, so it cannot overflow
  while (c != EOF && std::isdigit(c)) {
    anyDigit = true;
    appendQuoted(r.text, c);
    if (magnitude <= kWordMax + 1) magnitude = magnitude * 10 + (c - '0');
    c = file.next();
  }
  if (!anyDigit) {
    while (c != EOF && !std::isspace(c)) {
      appendQuoted(r.text, c);
      c = file.next();
    }
    r.status = ReadStatus::kNotANumber;
    return r;
  }
  if (c != EOF) file.unread(c);

  const long value = negative ? -magnitude : magnitude;
  if (value < kWordMin || value > kWordMax) {
    r.status = ReadStatus::kOutOfRange;
    return r;
  }
  r.status = ReadStatus::kNumber;
  r.word = static_cast<std::int16_t>(value);
  return r;
}

// The same, or kTooLong when the cap is passed before the number ends.
ReadResult readDecimalInteger(CappedReader& file) {
  ReadResult r = readDecimalIntegerUncapped(file);
  if (file.capPassed()) r.status = ReadStatus::kTooLong;
  return r;
}

// The numbers of the file in file order, taken one at a time.
class FileOrderReader {
 public:
  explicit FileOrderReader(const std::int16_t* words) : next_(words) {}
  std::int16_t take() { return *next_++; }

 private:
  const std::int16_t* next_;
};

// Stores the words into the tables, running the loops of the file order:
// the first index of each file nesting outermost, the last fastest.
void storeInFileOrder(const std::int16_t* words, CoefficientTables& t) {
  FileOrderReader in(words);
  for (int band = 1; band <= 4; ++band)
    for (int level = 1; level <= 2; ++level)
      for (int season = 1; season <= 4; ++season)
        for (int hour = 1; hour <= 24; ++hour)
          t.foF2HourTable[hour][season][level][band] = in.take();
  for (int level = 1; level <= 2; ++level)
    for (int season = 1; season <= 4; ++season)
      t.foF2PolarTable[season][level] = in.take();
  for (int level = 1; level <= 2; ++level)
    for (int band = 1; band <= 10; ++band)
      for (int month = 1; month <= 12; ++month)
        t.foF2MonthTable[month][band][level] = in.take();
  for (int latPoint = 1; latPoint <= 2; ++latPoint)
    for (int level = 1; level <= 2; ++level)
      for (int hour = 1; hour <= 24; ++hour)
        t.m3000HourTable[hour][level][latPoint] = in.take();
  for (int seasonPoint = 1; seasonPoint <= 2; ++seasonPoint)
    for (int band = 1; band <= 10; ++band)
      t.m3000NoonTable[band][seasonPoint] = in.take();
  for (int seasonClass = 1; seasonClass <= 3; ++seasonClass)
    for (int latClass = 1; latClass <= 3; ++latClass)
      for (int block = 1; block <= 4; ++block)
        t.fotRatioTable[block][latClass][seasonClass] = in.take();
}

// A message naming the first entry of positions first..first+count-1 that is
// not above zero, or an empty text when they all are.
std::string firstNonPositive(const std::string& fileName, const std::int16_t* words,
                             int first, int count, const char* tableName,
                             const char* quantity) {
  for (int position = first; position < first + count; ++position) {
    const int value = words[position - 1];
    if (value <= 0) {
      return fileName + ": number " + std::to_string(position) + " (" + tableName +
             ") is " + std::to_string(value) + ", but " + quantity +
             " must be above 0\n";
    }
  }
  return {};
}

std::string unreadableMessage(const std::string& fileName) {
  return "\nUnable to open/read '" + fileName + "'\n\n";
}

// The file ends, or holds something else than a number, at number position;
// what stands there instead, when anything does.
std::string shortFileMessage(const std::string& fileName, int position,
                             const std::string& foundText) {
  std::string m = fileName + ": only " + std::to_string(position - 1) + " of the " +
                  std::to_string(kCoefficientCount) +
                  " numbers could be read (a decimal integer is expected at number " +
                  std::to_string(position);
  if (!foundText.empty()) m += ", not '" + foundText + "'";
  return m + ")\n";
}

CoefficientLoadResult refused(CoefficientLoadFailure failure, std::string message) {
  CoefficientLoadResult r;
  r.ok = false;
  r.message = std::move(message);
  r.failure = failure;
  return r;
}

}  // namespace

CoefficientLoadResult readCoefficients(const char* fileName, CoefficientTables& tables) {
  std::FILE* file = std::fopen(fileName, "r");
  if (file == nullptr) return refused(CoefficientLoadFailure::kCannotOpen, unreadableMessage(fileName));
  CoefficientLoadResult r = readCoefficientsFrom(file, fileName, tables);
  std::fclose(file);
  return r;
}

CoefficientLoadResult loadCoefficients(const char* fileName, CoefficientTables& tables) {
  std::FILE* file = std::fopen(fileName, "r");
  if (file == nullptr) return refused(CoefficientLoadFailure::kCannotOpen, unreadableMessage(fileName));
  CoefficientLoadResult r = loadCoefficientsFrom(file, fileName, tables);
  std::fclose(file);
  return r;
}

CoefficientLoadResult readCoefficientsFrom(std::FILE* file, const char* fileName,
                                           CoefficientTables& tables) {
  const std::string name = fileName;
  std::int16_t words[kCoefficientCount] = {};
  std::string problem;
  CoefficientLoadFailure failure = CoefficientLoadFailure::kMalformed;
  CappedReader reader(file);
  for (int position = 1; position <= kCoefficientCount && problem.empty(); ++position) {
    const ReadResult r = readDecimalInteger(reader);
    switch (r.status) {
      case ReadStatus::kNumber:
        words[position - 1] = r.word;
        break;
      case ReadStatus::kEndOfFile:
        if (std::ferror(file)) failure = CoefficientLoadFailure::kCannotOpen;
        problem = std::ferror(file) ? unreadableMessage(name)
                                    : shortFileMessage(name, position, "");
        break;
      case ReadStatus::kNotANumber:
        problem = shortFileMessage(name, position, r.text);
        break;
      case ReadStatus::kOutOfRange:
        problem = name + ": number " + std::to_string(position) + " is " + r.text +
                  ", outside the range -32768..32767 of a coefficient\n";
        break;
      case ReadStatus::kTooLong:
        problem = name + ": number " + std::to_string(position) +
                  " does not end within the first " + std::to_string(kMaxCoefficientFileChars) +
                  " characters (a coefficient file of " + std::to_string(kCoefficientCount) +
                  " numbers holds far fewer)\n";
        break;
    }
  }
  if (!problem.empty()) return refused(failure, problem);

  // The model divides by M(3000)F2 (reflection height) and by the FOT ratio.
  problem = firstNonPositive(name, words, kM3000HourFirst, kM3000HourCount,
                             "m3000HourTable", "M(3000)F2 values");
  if (problem.empty()) {
    problem = firstNonPositive(name, words, kFotRatioFirst, kFotRatioCount,
                               "fotRatioTable", "FOT ratios");
  }
  if (!problem.empty()) return refused(CoefficientLoadFailure::kUnusable, problem);

  std::string sha256 = digestToTheEnd(reader, file);
  if (sha256.empty()) return refused(CoefficientLoadFailure::kCannotOpen, unreadableMessage(name));
  storeInFileOrder(words, tables);
  CoefficientLoadResult r;
  r.ok = true;
  r.sha256 = std::move(sha256);
  return r;
}

CoefficientLoadResult loadCoefficientsFrom(std::FILE* file, const char* fileName,
                                           CoefficientTables& tables) {
  CoefficientTables loaded;
  CoefficientLoadResult r = readCoefficientsFrom(file, fileName, loaded);
  if (!r.ok) return r;
  // Values the model cannot use somewhere in the accepted inputs.
  const std::string problem = coefficientSoundnessProblem(loaded, fileName);
  if (!problem.empty()) return refused(CoefficientLoadFailure::kUnusable, problem);
  tables = loaded;
  return r;
}

}  // namespace ionhop
