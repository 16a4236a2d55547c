#include "coefficients/Sha256.h"

#include <openssl/evp.h>

namespace ionhop {

struct Sha256::Context {
  EVP_MD_CTX* md = nullptr;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
  context_->md = EVP_MD_CTX_new();
  ok_ = context_->md != nullptr && EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_->md); }

void Sha256::update(const void* bytes, std::size_t count) {
  if (ok_ && count > 0) ok_ = EVP_DigestUpdate(context_->md, bytes, count) == 1;
}

std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (!ok_ || EVP_DigestFinal_ex(context_->md, digest, &digestLength) != 1) return {};
  ok_ = false;
  static const char kHexDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < digestLength; ++i) {
    text += kHexDigits[digest[i] >> 4];
    text += kHexDigits[digest[i] & 0x0F];
  }
  return text;
}

}  // namespace ionhop
