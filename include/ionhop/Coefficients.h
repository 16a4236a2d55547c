#pragma once

// The coefficient file: the six integer tables of ionospheric coefficients
// that the F2-layer model reads, loaded once and shared read-only.

#include <memory>
#include <stdexcept>
#include <string>

#include "ionhop/Export.h"

namespace ionhop {

struct CoefficientTables;  // the tables themselves; the model's own record

// The coefficient file's usual name, looked for in the working folder when
// no other file is named.
inline constexpr const char* kCoefficientFileName = "zormuf2.dat";

// Loaded coefficient tables, with where they came from.
struct Coefficients {
  std::shared_ptr<const CoefficientTables> tables;
  std::string file;    // the path it was loaded from, as given
  std::string sha256;  // SHA-256 of the file's bytes as the one reading gave them, lower-case hex
};

// Why a coefficient file was not loaded.
enum class CoefficientErrorKind {
  kCannotOpen,   // the file cannot be opened or read
  kMalformed,    // too short, not an integer, a number outside 16 bits, too large
  kUnusable,     // values the model cannot use (e.g. an M(3000)F2 that is not positive)
};

class IONHOP_API CoefficientError : public std::runtime_error {
 public:
  // consoleText is the complete text the command line prints (newlines included).
  CoefficientError(CoefficientErrorKind kind, const std::string& consoleText);
  CoefficientErrorKind kind() const { return kind_; }
  // The text the command line prints for this failure, newlines included.
  const std::string& consoleText() const { return consoleText_; }

 private:
  CoefficientErrorKind kind_;
  std::string consoleText_;
};

// Loads the coefficient file at path; throws CoefficientError.
IONHOP_API Coefficients loadCoefficients(const std::string& path);

// The coefficient file to use when none is named: $IONHOP_COEFFICIENTS when
// set, else kCoefficientFileName in the working folder.
IONHOP_API std::string defaultCoefficientPath();

// The coefficient file shipped with Ionhop: share/ionhop/zormuf2.dat under the
// installation prefix when installed, data/zormuf2.dat of the source tree
// when run from the build tree; empty when neither is there.
IONHOP_API std::string shippedCoefficientPath();

}  // namespace ionhop
