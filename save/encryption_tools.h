// The cipher pipeline of the stored save record: record -> JSON text ->
// UTF-8 bytes -> AES-256-CBC with PKCS#7 padding -> standard Base64, and
// back. The key and IV are build settings (HOLDOUT_SAVE_KEY, HOLDOUT_SAVE_IV
// in cmake/settings.cmake), never values in the code.
//
// Failures are logged and answered with the empty text or no record.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save/save_game_data.h"

namespace save {

using Bytes = std::vector<uint8_t>;

class EncryptionTools {
 public:
  // The configured key (64 hex digits) and IV (32 hex digits).
  static const std::string& key();
  static const std::string& vec();

  // The stored text of the record; empty on failure, with "Error: " + reason logged.
  static std::string Encrypt(const SAVE_GAME_DATA& body);
  // The record in `data`; nullopt on failure, with "Error: {reason}" logged.
  // Members out of shape are repaired and each repair is logged.
  static std::optional<SAVE_GAME_DATA> Decrypt(std::string_view data);
  // The same without logging: the reason and the repairs are handed back.
  static std::optional<SAVE_GAME_DATA> Try_Decrypt(std::string_view data, std::string* error,
                                                   std::vector<std::string>* repairs);

  // The text steps alone: JSON text -> stored text, stored text -> JSON text.
  static std::string Encrypt_Text(std::string_view plain, std::string* error);
  static std::optional<std::string> Decrypt_Text(std::string_view data, std::string* error);

  // For tests: `fault` changes every text Encrypt_Text hands out, standing
  // in for a cipher (or memory) that went wrong; nullptr for none.
  static void Set_Output_Fault(std::function<void(std::string&)> fault);

  // Byte-level AES-256-CBC with PKCS#7. Nullopt (with `error`) for a key that
  // is not 32 bytes, an IV that is not 16, or data that does not decrypt.
  static std::optional<Bytes> Encrypt(const Bytes& data, const Bytes& key, const Bytes& iv,
                                      std::string* error = nullptr);
  static std::optional<Bytes> Decrypt(const Bytes& data, const Bytes& key, const Bytes& iv,
                                      std::string* error = nullptr);

  // Standard alphabet with padding. Decoding refuses anything else.
  static std::string Base64_Encode(const Bytes& data);
  static std::optional<Bytes> Base64_Decode(std::string_view text);

  // One byte per two hex digits; a trailing odd digit is ignored. Nullopt for
  // a character that is not a hex digit.
  static std::optional<Bytes> HexStringToByte(std::string_view hex);
  // Two lower-case hex digits per byte.
  static std::string ByteArrayToHexString(const Bytes& ba);

  // Developer aid: prints a fresh random key and IV in hex to stdout (not to
  // the game log), in the form cmake/settings.cmake takes.
  static void GenerateKeyAndIV();
};

}  // namespace save
