// One game per data folder. Two games writing one preference store would
// each overwrite the other's progress with their own (the last writer wins),
// so the game holds an exclusive lock on a lock file in the folder for as
// long as it runs. The operating system drops the lock when the process
// ends, however it ends, so a crash never leaves the folder locked.
#pragma once

#include <string>

namespace app {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "holdout.lock";

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock without waiting. False with a one-line `error` when
  // another game holds it or the lock file cannot be made.
  bool acquire(const std::string& data_dir, std::string& error);
  void release();

 private:
  int fd_ = -1;
};

}  // namespace app
