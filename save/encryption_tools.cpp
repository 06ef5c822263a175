/*
 * Turns a save record into text that can be stored, and back. Writing goes from record to JSON,
 * through AES-256-CBC, to Base64; reading undoes the same steps in reverse. The text functions
 * share one key and IV, parsed once from the build's hex settings, and refuse to work when those
 * are malformed. Lower layers report failure through an empty result and an optional error string,
 * while the record-level Encrypt and Decrypt log it.
 */
#include "save/encryption_tools.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <memory>

#include "engine/log.h"

#ifndef HOLDOUT_SAVE_KEY
#error "HOLDOUT_SAVE_KEY comes from cmake/settings.cmake"
#endif
#ifndef HOLDOUT_SAVE_IV
#error "HOLDOUT_SAVE_IV comes from cmake/settings.cmake"
#endif

namespace save {
namespace {

// AES-256 fixes these sizes. Written as hex in the build settings, the key takes 64 digits and the
// IV 32.
constexpr size_t kKeyBytes = 32;
constexpr size_t kIvBytes = 16;
constexpr size_t kBlockBytes = 16;

// Frees the context on each early return of run_cipher. Allocation can fail, so ctx has to be
// tested before use; freeing a null one does nothing.
struct CipherContext {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// Reports the oldest queued OpenSSL error and clears the rest, so that a later failure does not
// pick up a stale one. With an empty queue the step name stands alone.
std::string openssl_error(const char* step) {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return step;
  char buf[256];
  ERR_error_string_n(code, buf, sizeof buf);
  return std::string(step) + ": " + buf;
}

void set_error(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::optional<Bytes> run_cipher(bool encrypt, const Bytes& data, const Bytes& key, const Bytes& iv,
                                std::string* error) {
  if (key.size() != kKeyBytes || iv.size() != kIvBytes) {
    set_error(error, "the cipher needs a 32-byte key and a 16-byte IV");
    return std::nullopt;
  }
  // Padding makes even an empty plain text one full block, so empty or uneven cipher text cannot
  // have come from encryption.
  if (!encrypt && (data.empty() || data.size() % kBlockBytes != 0)) {
    set_error(error, "the cipher text is not a whole number of blocks");
    return std::nullopt;
  }
  CipherContext c;
  if (!c.ctx || EVP_CipherInit_ex(c.ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    set_error(error, openssl_error("cipher set-up failed"));
    return std::nullopt;
  }
  // Leaves room for padding, which is added even to whole blocks: 16 bytes of plain text become
  // 32, and 20 also become 32.
  Bytes out(data.size() + kBlockBytes);
  int written = 0, last = 0;
  if (EVP_CipherUpdate(c.ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
    set_error(error, openssl_error("cipher failed"));
    return std::nullopt;
  }
  // Writes the last block behind what EVP_CipherUpdate produced. When decrypting, this is the step
  // that checks and strips the padding.
  if (EVP_CipherFinal_ex(c.ctx, out.data() + written, &last) != 1) {
    set_error(error, openssl_error(encrypt ? "cipher failed" : "bad padding (wrong key or damaged text)"));
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

struct Config {
  Bytes key;
  Bytes iv;
  bool ok = false;
};

// Built on the first call and kept, so a malformed setting is logged once. key and iv are filled
// only when ok is true; callers test ok first.
const Config& config() {
  static const Config c = [] {
    Config out;
    auto k = EncryptionTools::HexStringToByte(EncryptionTools::key());
    auto v = EncryptionTools::HexStringToByte(EncryptionTools::vec());
    out.ok = k && v && k->size() == kKeyBytes && v->size() == kIvBytes;
    if (out.ok) {
      out.key = *k;
      out.iv = *v;
    } else {
      engine::log::error("the save cipher key or IV of this build is malformed; saving is off");
    }
    return out;
  }();
  return c;
}

// Holds an optional hook, empty until Set_Output_Fault is called, that may alter the finished text
// in Encrypt_Text.
std::function<void(std::string&)>& output_fault() {
  static std::function<void(std::string&)> fault;
  return fault;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each letter of the alphabet, -1 for anything else.
constexpr std::array<int8_t, 256> kBase64Values = [] {
  std::array<int8_t, 256> values{};
  // '=' keeps -1 too, so padding in the middle of a text is rejected like any foreign character.
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kBase64[i])] = static_cast<int8_t>(i);
  return values;
}();

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const std::string& EncryptionTools::key() {
  static const std::string k = HOLDOUT_SAVE_KEY;
  return k;
}

const std::string& EncryptionTools::vec() {
  static const std::string v = HOLDOUT_SAVE_IV;
  return v;
}

// Empty text means failure. Even an empty input encrypts to one 16-byte block, or 24 Base64
// characters, so success is not empty unless the output hook makes it so.
std::string EncryptionTools::Encrypt_Text(std::string_view plain, std::string* error) {
  const Config& c = config();
  if (!c.ok) {
    set_error(error, "no usable cipher key");
    return {};
  }
  auto cipher = Encrypt(Bytes(plain.begin(), plain.end()), c.key, c.iv, error);
  if (!cipher) return {};
  std::string text = Base64_Encode(*cipher);
  if (output_fault()) output_fault()(text);
  return text;
}

void EncryptionTools::Set_Output_Fault(std::function<void(std::string&)> fault) { output_fault() = std::move(fault); }

// Returns an optional because here, unlike in Encrypt_Text, an empty string is a valid result.
std::optional<std::string> EncryptionTools::Decrypt_Text(std::string_view data, std::string* error) {
  const Config& c = config();
  if (!c.ok) {
    set_error(error, "no usable cipher key");
    return std::nullopt;
  }
  auto cipher = Base64_Decode(data);
  if (!cipher) {
    set_error(error, "the text is not Base64");
    return std::nullopt;
  }
  auto plain = Decrypt(*cipher, c.key, c.iv, error);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

std::string EncryptionTools::Encrypt(const SAVE_GAME_DATA& body) {
  std::string json;
  try {
    json = To_Json_Text(body);  // the writer throws on text that is not UTF-8
  } catch (const std::exception& e) {
    engine::log::error("Error: {}", e.what());
    return {};
  }
  std::string error;
  std::string text = Encrypt_Text(json, &error);
  if (text.empty()) engine::log::error("Error: {}", error);
  return text;
}

// Logs nothing itself: the error and the list of repairs go to the caller, who decides what to
// report.
std::optional<SAVE_GAME_DATA> EncryptionTools::Try_Decrypt(std::string_view data, std::string* error,
                                                           std::vector<std::string>* repairs) {
  auto plain = Decrypt_Text(data, error);
  if (!plain) return std::nullopt;
  // The JSON reader checks the UTF-8 as it parses.
  return From_Json_Text(*plain, error, repairs);
}

std::optional<SAVE_GAME_DATA> EncryptionTools::Decrypt(std::string_view data) {
  std::string error;
  std::vector<std::string> repairs;
  auto record = Try_Decrypt(data, &error, &repairs);
  if (!record) {
    engine::log::error("Error: {}", error);
    return std::nullopt;
  }
  for (const std::string& r : repairs) engine::log::warn("save record repaired: {}", r);
  return record;
}

std::optional<Bytes> EncryptionTools::Encrypt(const Bytes& data, const Bytes& key, const Bytes& iv,
                                              std::string* error) {
  return run_cipher(true, data, key, iv, error);
}

std::optional<Bytes> EncryptionTools::Decrypt(const Bytes& data, const Bytes& key, const Bytes& iv,
                                              std::string* error) {
  return run_cipher(false, data, key, iv, error);
}

std::string EncryptionTools::Base64_Encode(const Bytes& data) {
  // Every save and every load goes through here with the whole record:
  // written into place, not appended a letter at a time.
  std::string out((data.size() + 2) / 3 * 4, '=');
  size_t i = 0, o = 0;
  // Three bytes make four 6-bit letters: "Man" (77, 97, 110) becomes "TWFu".
  for (; i + 3 <= data.size(); i += 3) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out[o++] = kBase64[(v >> 18) & 63];
    out[o++] = kBase64[(v >> 12) & 63];
    out[o++] = kBase64[(v >> 6) & 63];
    out[o++] = kBase64[v & 63];
  }
  size_t rest = data.size() - i;
  // One or two bytes remain. The '=' signs are already in place from the initial fill, so "M"
  // gives "TQ==" and "Ma" gives "TWE=".
  if (rest > 0) {
    uint32_t v = uint32_t{data[i]} << 16;
    if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
    out[o++] = kBase64[(v >> 18) & 63];
    out[o++] = kBase64[(v >> 12) & 63];
    if (rest == 2) out[o] = kBase64[(v >> 6) & 63];
  }
  return out;
}

std::optional<Bytes> EncryptionTools::Base64_Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return Bytes{};
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  // The length is at least 4 here, so both reads stay inside the text. "TQ==" has pad 2 and
  // decodes to 4 / 4 * 3 - 2 = 1 byte.
  const size_t pad = p[n - 1] != '=' ? 0 : p[n - 2] == '=' ? 2 : 1;
  Bytes out(n / 4 * 3 - pad);
  size_t o = 0;
  const size_t whole = pad ? n - 4 : n;  // groups without padding
  for (size_t i = 0; i < whole; i += 4) {
    const int a = kBase64Values[p[i]], b = kBase64Values[p[i + 1]], c = kBase64Values[p[i + 2]],
              d = kBase64Values[p[i + 3]];
    // A single -1 sets the sign bit of the combined value, so one test covers all four letters.
    if ((a | b | c | d) < 0) return std::nullopt;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    out[o++] = static_cast<uint8_t>(v >> 16);
    out[o++] = static_cast<uint8_t>(v >> 8);
    out[o++] = static_cast<uint8_t>(v);
  }
  if (pad) {
    const int a = kBase64Values[p[n - 4]], b = kBase64Values[p[n - 3]];
    // With two '=' there is no third letter and 0 stands in for it; with one, the third letter is
    // checked and yields a second byte.
    const int c = pad == 1 ? kBase64Values[p[n - 2]] : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    out[o++] = static_cast<uint8_t>(v >> 16);
    if (pad == 1) out[o++] = static_cast<uint8_t>(v >> 8);
  }
  return out;
}

// Two digits make a byte: "2f" is 2 * 16 + 15 = 47. One bad digit rejects the whole string; an
// empty string gives no bytes, which config() then refuses by size.
std::optional<Bytes> EncryptionTools::HexStringToByte(std::string_view hex) {
  Bytes out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = hex_value(hex[i]), lo = hex_value(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string EncryptionTools::ByteArrayToHexString(const Bytes& ba) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(ba.size() * 2);
  for (uint8_t b : ba) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// Prints a fresh pair as build options, with errors going to stderr so they do not mix with that
// output. Saves written under another key or IV will not be readable by a build that uses the new
// pair.
void EncryptionTools::GenerateKeyAndIV() {
  Bytes k(kKeyBytes), v(kIvBytes);
  if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1 || RAND_bytes(v.data(), static_cast<int>(v.size())) != 1) {
    std::fprintf(stderr, "no random bytes available\n");
    return;
  }
  std::printf("-DHOLDOUT_SAVE_KEY=%s -DHOLDOUT_SAVE_IV=%s\n", ByteArrayToHexString(k).c_str(),
              ByteArrayToHexString(v).c_str());
}

}  // namespace save
