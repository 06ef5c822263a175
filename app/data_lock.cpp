/*
 * Holds an exclusive flock through one descriptor, kept from a successful acquire until release or
 * the destructor closes it.
 */
#include "app/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace app {

DataFolderLock::~DataFolderLock() { release(); }

bool DataFolderLock::acquire(const std::string& data_dir, std::string& error) {
  // A lock already held is given up first, even if the new attempt then fails.
  release();
  const std::string path = (std::filesystem::path(data_dir) / kFileName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot make the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close, which may overwrite errno.
    const int e = errno;
    ::close(fd);
    error = e == EWOULDBLOCK ? "another game is already running on the data folder " + data_dir
                             : "cannot lock the data folder " + data_dir + ": " + std::strerror(e);
    return false;
  }
  // Stored only once locked, so after a failed acquire release does nothing.
  fd_ = fd;
  return true;
}

void DataFolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor drops the lock
  fd_ = -1;
}

}  // namespace app
