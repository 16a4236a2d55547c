#pragma once

// Little-endian stores of the binary coverage bodies, whatever the host's order.

#include <bit>
#include <cstddef>
#include <cstring>

namespace ionhop {

// Writes value's bytes at at, least significant first.
template <typename T>
void storeLittleEndian(char* at, T value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &value, sizeof value);
  } else {
    unsigned char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    for (std::size_t i = 0; i < sizeof value; ++i) at[i] = static_cast<char>(raw[sizeof value - 1 - i]);
  }
}

}  // namespace ionhop
