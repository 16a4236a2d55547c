#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace ionhop {

// SHA-256 (FIPS 180-4) of bytes given in pieces, through libcrypto.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const void* bytes, std::size_t count);
  // The digest of all bytes given, 64 lower-case hex digits; empty when
  // libcrypto failed. Ends the digest: no update may follow.
  std::string hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  bool ok_ = false;
};

}  // namespace ionhop
