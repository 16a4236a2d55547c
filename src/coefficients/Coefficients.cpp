#include "ionhop/Coefficients.h"

#include <openssl/evp.h>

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

// SHA-256 of the file's bytes in lower-case hex; empty when it cannot be read.
std::string fileSha256(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                   &EVP_MD_CTX_free);
  bool ok = context != nullptr && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  unsigned char buffer[65536];
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    ok = EVP_DigestUpdate(context.get(), buffer, n) == 1;
  ok = ok && std::ferror(in) == 0;
  std::fclose(in);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (!ok || EVP_DigestFinal_ex(context.get(), digest, &digestLength) != 1) return {};
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < digestLength; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 0x0F];
  }
  return text;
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
  c.sha256 = fileSha256(path);
  return c;
}

std::string defaultCoefficientPath() {
  const char* fromEnvironment = std::getenv("IONHOP_COEFFICIENTS");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return kCoefficientFileName;
}

std::string shippedCoefficientPath() { return shippedDataPath(kCoefficientFileName); }

}  // namespace ionhop
