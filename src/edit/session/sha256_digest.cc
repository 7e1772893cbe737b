#include "edit/session/sha256_digest.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace vmq::edit {
namespace {

// Fetched once, kept for the life of the process (never freed: it is
// owned by OpenSSL's default library context). Null when the provider
// cannot supply it, and then the one-shot call serves.
const EVP_MD* sha256_method() {
  static const EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return method;
}

}  // namespace

Sha256Digest sha256_digest(std::span<const uint8_t> bytes) {
  Sha256Digest out{};
  if (const EVP_MD* method = sha256_method();
      method != nullptr && EVP_Digest(bytes.data(), bytes.size(), out.data(), nullptr, method, nullptr) == 1) {
    return out;
  }
  SHA256(bytes.data(), bytes.size(), out.data());
  return out;
}

Sha256Digest sha256_digest(std::string_view bytes) {
  return sha256_digest(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string sha256_lower_hex(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

std::string sha256_hex(std::string_view bytes) { return sha256_lower_hex(sha256_digest(bytes)); }

}  // namespace vmq::edit
