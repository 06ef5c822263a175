// Editing the save record a real run left in a data folder, as a test's
// starting point: the record is decrypted where the game keeps it, changed,
// encrypted and flushed back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/prefs.h"
#include "save/encryption_tools.h"
#include "save/save_game_data.h"

namespace test_support {

inline ::testing::AssertionResult Edit_Stored_Save(const std::string& data_dir,
                                                  const std::function<void(save::SAVE_GAME_DATA&)>& edit) {
  engine::Prefs prefs;
  if (!prefs.open_in_folder(data_dir)) return ::testing::AssertionFailure() << "no store in " << data_dir;
  std::optional<save::SAVE_GAME_DATA> record = save::EncryptionTools::Decrypt(prefs.get_string("SAVE_GAME_DATA"));
  if (!record) return ::testing::AssertionFailure() << "no readable record in " << data_dir;
  edit(*record);
  prefs.set_string("SAVE_GAME_DATA", save::EncryptionTools::Encrypt(*record));
  if (!prefs.flush()) return ::testing::AssertionFailure() << "the edited record was not stored in " << data_dir;
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
