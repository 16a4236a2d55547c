#include "ionhop/Coefficients.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "coefficients/CoefficientFile.h"
#include "coefficients/CoefficientTables.h"
#include "ionhop/ShippedData.h"

namespace ionhop {
namespace {

// The message without the blank lines around it, for what().
std::string oneLine(const std::string& consoleText) {
  const std::size_t first = consoleText.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  const std::size_t last = consoleText.find_last_not_of('\n');
  return consoleText.substr(first, last - first + 1);
}

CoefficientErrorKind kindOf(CoefficientLoadFailure failure) {
  switch (failure) {
    case CoefficientLoadFailure::kCannotOpen: return CoefficientErrorKind::kCannotOpen;
    case CoefficientLoadFailure::kUnusable: return CoefficientErrorKind::kUnusable;
    default: return CoefficientErrorKind::kMalformed;
  }
}

}  // namespace

CoefficientError::CoefficientError(CoefficientErrorKind kind, const std::string& consoleText)
    : std::runtime_error(oneLine(consoleText)), kind_(kind), consoleText_(consoleText) {}

Coefficients loadCoefficients(const std::string& path) {
  auto tables = std::make_shared<CoefficientTables>();
  const CoefficientLoadResult loaded = loadCoefficients(path.c_str(), *tables);
  if (!loaded.ok) throw CoefficientError(kindOf(loaded.failure), loaded.message);
  Coefficients c;
  c.tables = std::move(tables);
  c.file = path;
  c.sha256 = loaded.sha256;
  return c;
}

std::string defaultCoefficientPath() {
  const char* fromEnvironment = std::getenv("IONHOP_COEFFICIENTS");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return kCoefficientFileName;
}

std::string shippedCoefficientPath() { return shippedDataPath(kCoefficientFileName); }

}  // namespace ionhop
