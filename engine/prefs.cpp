#include "engine/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// The value column has no declared type, so SQLite keeps each value in the
// class it was bound with (text stays text even when it looks like a number).
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

constexpr int kTypeText = 0;
constexpr int kTypeInteger = 1;
constexpr int kTypeFloat = 2;

constexpr int kBusyTimeoutMs = 2000;  // another process holding the file briefly
// A reader waits on nobody in a journalled store but a journal being
// replayed; it tries again soon rather than sit out the writer's wait.
constexpr int kReadOnlyBusyTimeoutMs = 250;
constexpr int kReadOnlyAttempts = 5;
constexpr int kReadOnlyRetryMs = 40;  // then 80, 120, ...

bool exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    log::error("prefs: '{}' failed: {}", sql, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Finalizes on every path out of flush().
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Answers a read-only open may give while a killed game's journal waits to
// be replayed or another process holds the store for a moment.
bool passing_trouble(int rc) {
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_READONLY || rc == SQLITE_PROTOCOL ||
         rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR;
}

}  // namespace

Prefs::~Prefs() { close(); }

void Prefs::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  entries_.clear();
  dirty_.clear();
  cleared_ = false;
  read_only_ = false;
}

bool Prefs::open_read_only(const std::string& path) {
  close();
  int rc = SQLITE_OK;
  for (int attempt = 1;; ++attempt) {
    rc = try_open(path, true);
    if (rc == SQLITE_OK) {
      read_only_ = true;
      return true;
    }
    // A locking-protocol answer already waited for seconds inside SQLite.
    if (!passing_trouble(rc) || rc == SQLITE_PROTOCOL || attempt == kReadOnlyAttempts) break;
    log::warn("prefs: {} is not readable yet ({}); trying again", path, sqlite3_errstr(rc));
    std::this_thread::sleep_for(std::chrono::milliseconds(kReadOnlyRetryMs * attempt));
  }
  // Still unreadable in place: read a private copy of the store and its
  // journal, which SQLite may replay without touching the player's files.
  if (passing_trouble(rc) && open_private_copy(path)) return true;
  log::error("prefs: {} cannot be read: {}", path, sqlite3_errstr(rc));
  return false;
}

bool Prefs::open_private_copy(const std::string& path) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "holdout-prefs-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    log::error("prefs: no private folder for a copy of {}", path);
    return false;
  }
  const fs::path folder = pattern;
  const fs::path copy = folder / fs::path(path).filename();
  // A game beside us may write while we copy: the copy counts only when
  // neither file changed meanwhile. The journal goes first, so a checkpoint
  // in between still finds every page it moved in the copied journal.
  auto stamp = [](const std::string& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    const auto time = fs::last_write_time(file, ec);
    return std::make_pair(ec ? 0 : size, time.time_since_epoch().count());
  };
  int rc = SQLITE_CANTOPEN;
  for (int attempt = 0; attempt < kReadOnlyAttempts && rc != SQLITE_OK; ++attempt) {
    const auto wal_before = stamp(path + "-wal"), db_before = stamp(path);
    std::error_code ec;
    fs::remove(copy.string() + "-wal", ec);
    fs::remove(copy.string() + "-shm", ec);
    ec.clear();
    if (fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy.string() + "-wal", fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      log::error("prefs: cannot copy {}: {}", path, ec.message());
      break;
    }
    if (stamp(path + "-wal") != wal_before || stamp(path) != db_before) continue;
    rc = try_open(copy.string(), true);
  }
  // The connection keeps its files open; the folder goes at once.
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (rc != SQLITE_OK) return false;
  log::warn("prefs: {} was read from a private copy", path);
  path_ = path;
  read_only_ = true;
  return true;
}

bool Prefs::open(const std::string& path) { return open_database(path, false); }

bool Prefs::open_in_folder(const std::string& data_dir) {
  std::filesystem::path folder = data_dir.empty() ? std::filesystem::path(".") : std::filesystem::path(data_dir);
  return open_database((folder / kFileName).string(), true);
}

bool Prefs::open_memory() { return open_database(":memory:", false); }

bool Prefs::open_database(const std::string& path, bool create_folder) {
  close();
  if (create_folder) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) log::warn("prefs: cannot create the folder of {}: {}", path, ec.message());
  }
  int rc = try_open(path);
  if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
    // A damaged file would stop every save from now on: keep it aside for
    // inspection and start an empty store in its place.
    std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    for (const char* side : {"-wal", "-shm"}) std::filesystem::rename(path + side, aside + side, ec);
    if (!std::filesystem::exists(path)) {
      log::error("prefs: {} is damaged; it is kept as {} and an empty store takes its place", path, aside);
      rc = try_open(path);
    }
  }
  if (rc != SQLITE_OK) {
    log::error("prefs: {} is not usable; preferences stay in memory for this run", path);
    return false;
  }
  return true;
}

int Prefs::try_open(const std::string& path, bool read_only) {
  // A new store is the player's alone; SQLite gives its journal files the
  // same permissions.
  if (!read_only && path != ":memory:") {
    if (int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  }
  sqlite3* db = nullptr;
  const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    log::error("prefs: cannot open {}: {}", path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return rc;
  }
  sqlite3_busy_timeout(db, read_only ? kReadOnlyBusyTimeoutMs : kBusyTimeoutMs);
  db_ = db;
  path_ = path;
  // WAL with NORMAL sync: a committed flush is in the log before flush()
  // returns, so it survives the game being killed or crashing at any moment;
  // an uncommitted one is rolled back on the next open. The log is synced at
  // checkpoints rather than at every commit (a save costs no disk wait), so a
  // power cut can lose the last flushes but never leaves half of one.
  bool ok = read_only || path == ":memory:" || exec(db_, "PRAGMA journal_mode=WAL");
  ok = ok && (read_only || (exec(db_, "PRAGMA synchronous=NORMAL") && exec(db_, kSchema))) && read_all();
  if (ok) return SQLITE_OK;
  rc = sqlite3_extended_errcode(db_) & 0xff;
  if (rc == SQLITE_OK) rc = SQLITE_ERROR;
  sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  entries_.clear();
  return rc;
}

bool Prefs::read_all() {
  Statement s;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &s.stmt, nullptr) != SQLITE_OK) {
    log::error("prefs: cannot read {}: {}", path_, sqlite3_errmsg(db_));
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(s.stmt, 0);
    if (!key) continue;
    std::string k(reinterpret_cast<const char*>(key), sqlite3_column_bytes(s.stmt, 0));
    switch (sqlite3_column_int(s.stmt, 1)) {
      case kTypeText: {
        const unsigned char* text = sqlite3_column_text(s.stmt, 2);
        entries_[k] = std::string(text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_bytes(s.stmt, 2));
        break;
      }
      case kTypeInteger:
        entries_[k] = static_cast<int64_t>(sqlite3_column_int64(s.stmt, 2));
        break;
      case kTypeFloat:
        entries_[k] = sqlite3_column_double(s.stmt, 2);
        break;
      default:
        log::warn("prefs: entry '{}' has an unknown type and is ignored", k);
        break;
    }
  }
  if (rc != SQLITE_DONE) {
    log::error("prefs: reading {} stopped: {}", path_, sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

bool Prefs::has_key(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::optional<Prefs::Type> Prefs::type_of(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return static_cast<Type>(it->second.index());
}

void Prefs::delete_key(std::string_view key) {
  auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
  dirty_.emplace(key);
}

void Prefs::delete_all() {
  entries_.clear();
  dirty_.clear();
  cleared_ = true;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
  }
  return std::string(fallback);
}

int64_t Prefs::get_int(std::string_view key, int64_t fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (const auto* v = std::get_if<int64_t>(&it->second)) return *v;
  }
  return fallback;
}

double Prefs::get_float(std::string_view key, double fallback) const {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (const auto* v = std::get_if<double>(&it->second)) return *v;
  }
  return fallback;
}

void Prefs::set_value(std::string_view key, Value value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    entries_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
  dirty_.emplace(key);
}

void Prefs::set_string(std::string_view key, std::string_view value) { set_value(key, std::string(value)); }
void Prefs::set_int(std::string_view key, int64_t value) { set_value(key, value); }
void Prefs::set_float(std::string_view key, double value) { set_value(key, value); }

bool Prefs::set_size_limit(int64_t bytes) {
  if (!db_) return false;
  Statement page;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &page.stmt, nullptr) != SQLITE_OK ||
      sqlite3_step(page.stmt) != SQLITE_ROW) {
    return false;
  }
  const int64_t page_size = std::max<int64_t>(1, sqlite3_column_int64(page.stmt, 0));
  // SQLite's own ceiling when lifted; it never shrinks below the pages in use.
  const int64_t pages = bytes > 0 ? std::max<int64_t>(1, bytes / page_size) : 4294967294LL;
  const std::string sql = "PRAGMA max_page_count=" + std::to_string(pages);
  return exec(db_, sql.c_str());
}

bool Prefs::flush() {
  if (read_only_) {
    if (pending_changes() > 0) log::error("prefs: {} is open for reading only; changes are not saved", path_);
    return pending_changes() == 0;
  }
  if (!db_) {
    if (pending_changes() > 0) log::error("prefs: no store file is open; {} changes are not saved", pending_changes());
    return false;
  }
  if (pending_changes() == 0) return true;

  if (!exec(db_, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (cleared_) ok = exec(db_, "DELETE FROM prefs");

  Statement put, remove;
  if (ok) {
    ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                            &put.stmt, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove.stmt, nullptr) == SQLITE_OK;
    if (!ok) log::error("prefs: cannot prepare the flush: {}", sqlite3_errmsg(db_));
  }
  for (auto d = dirty_.begin(); ok && d != dirty_.end(); ++d) {
    const std::string& key = *d;
    auto it = entries_.find(key);
    sqlite3_stmt* stmt = it == entries_.end() ? remove.stmt : put.stmt;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != entries_.end()) {
      const Value& v = it->second;
      if (const auto* s = std::get_if<std::string>(&v)) {
        sqlite3_bind_int(stmt, 2, kTypeText);
        sqlite3_bind_text(stmt, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
      } else if (const auto* i = std::get_if<int64_t>(&v)) {
        sqlite3_bind_int(stmt, 2, kTypeInteger);
        sqlite3_bind_int64(stmt, 3, *i);
      } else {
        sqlite3_bind_int(stmt, 2, kTypeFloat);
        sqlite3_bind_double(stmt, 3, std::get<double>(v));
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) {
      log::error("prefs: writing '{}' failed: {}", key, sqlite3_errmsg(db_));
      ok = false;
    }
  }
  if (ok) ok = exec(db_, "COMMIT");
  if (!ok) {
    // Nothing of this flush reaches the file; the changes wait for the next one.
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    log::error("prefs: flush to {} failed; the stored preferences are unchanged", path_);
    return false;
  }
  dirty_.clear();
  cleared_ = false;
  return true;
}

}  // namespace engine
