/*
 * Reads, replaces and appends to the small files the local services keep. A read checks the size
 * before it allocates and hands back the measured text or nothing. A replacement is written to a
 * temporary file, synced, closed and renamed, in that order, so the target path holds either the
 * old content or the new. Appending works in the service folder and adds one compact JSON object a
 * line.
 */
#include "services/local_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/log.h"
#include "services/analytics.h"

namespace services {

std::string Service_Folder() { return Analytics_Folder(); }

std::optional<std::string> Read_Small_File(const std::string& path, size_t max_bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    engine::log::warn("services: cannot read the size of {}: {}", path, ec.message());
    return std::nullopt;
  }
  if (size > max_bytes) {
    engine::log::warn("services: {} holds {} bytes, more than the {} it may", path, size, max_bytes);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::log::warn("services: cannot open {}", path);
    return std::nullopt;
  }
  std::string text;
  text.resize(static_cast<size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(size));
  // An empty file passes with 0 of 0 bytes and yields an empty string, which callers can tell from
  // nullopt.
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    engine::log::warn("services: {} changed while it was read", path);
    return std::nullopt;
  }
  return text;
}

bool Write_File_Atomic(const std::string& path, std::string_view text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  // The temporary file sits in the target's folder because rename replaces atomically only within
  // one file system; the random suffix keeps concurrent writers apart.
  const std::string temp = path + ".tmp" + std::to_string(rng() % 1000000007ULL);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::log::warn("services: cannot write {}: {}", temp, std::strerror(errno));
    return false;
  }
  size_t written = 0;
  bool ok = true;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    // A write may take only part of the text, so the loop advances by what was accepted and
    // repeats an interrupted call.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<size_t>(n);
  }
  // Synced before the rename: otherwise a crash could leave the final name on content that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    engine::log::warn("services: writing {} failed: {}", path, std::strerror(errno));
    fs::remove(temp, ec);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  if (target.has_parent_path()) {
    const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

bool Append_Json_Line(const char* file_name, const engine::Json& line) {
  const std::string folder = Service_Folder();
  // The replace handler turns invalid UTF-8 into U+FFFD where the default would throw; line breaks
  // inside strings are escaped, so the object stays on one line.
  const std::string text = line.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  if (folder.empty()) {
    engine::log::info("{} {}", file_name, text);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::ofstream out(std::filesystem::path(folder) / file_name, std::ios::app | std::ios::binary);
  out << text << '\n';
  // Flushed before the check, since a failed write may show only once the buffer is emptied.
  out.flush();
  if (!out) {
    engine::log::warn("services: cannot append to {} in {}", file_name, folder);
    return false;
  }
  return true;
}

}  // namespace services
