#pragma once

#include <cstdio>
#include <string>

#include "coefficients/CoefficientTables.h"
#include "ionhop/Coefficients.h"  // kCoefficientFileName

namespace ionhop {

// Number of decimal integers in a complete coefficient file.
inline constexpr int kCoefficientCount = 1168;

// Characters read at most until the last number ends. A file is some 7 kB;
// the cap leaves room for any white space and ends an endless stream
// (/dev/zero) with a message. Characters after the last number are read to
// the end of the stream for the digest only.
inline constexpr long kMaxCoefficientFileChars = 1048576;

// Why a file was refused.
enum class CoefficientLoadFailure {
  kNone,        // loaded
  kCannotOpen,  // cannot be opened or read
  kMalformed,   // too short, not an integer, outside 16 bits, over the character cap
  kUnusable,    // values the model cannot use (an entry or the check over the accepted inputs)
};

struct CoefficientLoadResult {
  bool ok = false;
  std::string message;  // console text to show on failure (complete, newlines included)
  CoefficientLoadFailure failure = CoefficientLoadFailure::kNone;
  // When ok: SHA-256 of every byte of the stream from where the load began
  // to its end (the numbers and all around them), lower-case hex. The stream
  // is read once, so a pipe or a FIFO gets the digest of what it gave.
  std::string sha256;
};

// Reads the coefficient file into tables, in file order, and refuses it when
// the model would not give finite and positive foF2, M(3000)F2, FOT ratio,
// MUF and FOT everywhere in the accepted inputs (CoefficientSoundness.h).
// tables is left as it was when the file is refused.
CoefficientLoadResult loadCoefficients(const char* fileName, CoefficientTables& tables);

// The same from a stream already open; fileName names it in messages. The
// stream is left open.
CoefficientLoadResult loadCoefficientsFrom(std::FILE* file, const char* fileName,
                                           CoefficientTables& tables);

// Reading alone: the file's form (1168 numbers of 16 bits, within the
// character cap) and the entries the model divides by (M(3000)F2 and FOT
// ratio entries above 0), without the check over the accepted inputs. For
// tests of the model that isolate single terms with tables no run accepts.
CoefficientLoadResult readCoefficients(const char* fileName, CoefficientTables& tables);
CoefficientLoadResult readCoefficientsFrom(std::FILE* file, const char* fileName,
                                           CoefficientTables& tables);

}  // namespace ionhop
