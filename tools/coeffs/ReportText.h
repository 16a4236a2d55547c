#pragma once

#include <cstdio>
#include <string>

// Helpers of the tool's printed reports (fit residuals and accuracy).
namespace ionhop::coeffs {

// Relative errors are printed in percent.
inline constexpr double kPercent = 100.0;

// Appends printf-formatted text of up to 255 characters.
inline void appendf(std::string& text, const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  text += line;
}

}  // namespace ionhop::coeffs
