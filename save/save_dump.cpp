#include "save/save_dump.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/prefs.h"
#include "save/encryption_tools.h"
#include "save/user_save_data_script.h"

namespace save {

int save_dump_command(const std::string& data_dir) {
  const std::filesystem::path file = std::filesystem::path(data_dir) / engine::Prefs::kFileName;
  std::error_code ec;
  // Reading must never create a store where there was none.
  if (!std::filesystem::is_regular_file(file, ec)) {
    std::cerr << "save dump: no preference store at " << file.string() << "\n";
    return 1;
  }
  engine::Prefs store;
  // Read-only: a dump beside a running game, or of a damaged store, changes nothing.
  if (!store.open_read_only(file.string())) {
    std::cerr << "save dump: the preference store " << file.string() << " cannot be opened\n";
    return 1;
  }
  std::string text = store.get_string(USER_SAVE_DATA_Script::kSaveKey);
  const std::string copy = store.get_string(USER_SAVE_DATA_Script::kLastGoodKey);
  if (text.empty() && copy.empty()) {
    std::cerr << "save dump: no save record is stored in " << data_dir << "\n";
    return 1;
  }
  std::string error;
  std::vector<std::string> repairs;
  std::optional<SAVE_GAME_DATA> record = EncryptionTools::Try_Decrypt(text, &error, &repairs);
  if (!record && !copy.empty()) {
    // What the game would start from: the last good copy.
    std::string copy_error;
    record = EncryptionTools::Try_Decrypt(copy, &copy_error, &repairs);
    if (record) {
      std::cerr << "save dump: the stored save record cannot be read (" << (text.empty() ? "missing" : error)
                << "); showing its last good copy\n";
    }
  }
  if (!record) {
    std::cerr << "save dump: the stored save record cannot be read: " << error << "\n";
    return 1;
  }
  std::cout << To_Json(*record).dump(2) << std::endl;
  return 0;
}

}  // namespace save
