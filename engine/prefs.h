// The key-value preference store: typed entries (text, 64-bit integer,
// float) kept in one SQLite file in the data folder.
//
// Everything is read into memory when the store opens. Sets and deletes
// change memory only and mark their keys dirty; flush() writes every dirty
// change in one committed transaction (WAL, synchronous=NORMAL), so a crash
// or kill at any moment leaves the file holding either all of a flush or none
// of it, and a flush that returned is kept.
//
// Failures are logged and reported through return values. A file that is not
// a store (damaged, or something else) is kept aside under a ".damaged-"
// name and an empty store takes its place. When no file can be used at all
// (a folder that cannot be written) the store keeps working in memory so the
// game can go on, and flush() answers false.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
 public:
  enum class Type { Text, Integer, Float };

  static constexpr const char* kFileName = "prefs.sqlite";

  Prefs() = default;
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (creating when missing) the store file and reads every entry.
  // Unflushed changes of a previously open file are dropped. False on failure
  // (logged); the store is then empty and in memory only.  A damaged file is
  // moved aside first (logged) and the open goes on with an empty store.
  bool open(const std::string& path);
  // <data_dir>/prefs.sqlite; the folder is created when missing.
  bool open_in_folder(const std::string& data_dir);
  // Opens an existing store for reading only: nothing on disk changes, not
  // even a damaged file, and flush() answers false. For tools that look at
  // the store beside a running game. A store that is busy, or whose journal
  // a killed game left to be replayed, is tried again briefly and then read
  // from a private copy of its files.
  bool open_read_only(const std::string& path);
  // A private in-memory database for tests: flush works, nothing persists.
  bool open_memory();
  void close();
  bool is_open() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  bool has_key(std::string_view key) const;
  std::optional<Type> type_of(std::string_view key) const;
  void delete_key(std::string_view key);
  void delete_all();

  // A missing key, or an entry of another type, answers the default.
  std::string get_string(std::string_view key, std::string_view fallback = {}) const;
  int64_t get_int(std::string_view key, int64_t fallback = 0) const;
  double get_float(std::string_view key, double fallback = 0.0) const;

  void set_string(std::string_view key, std::string_view value);
  void set_int(std::string_view key, int64_t value);
  void set_float(std::string_view key, double value);

  // Writes every change since the last successful flush in one transaction.
  // On failure nothing of this flush reaches the file, the changes stay
  // pending in memory, and the answer is false.
  bool flush();
  // Caps the file at about that many bytes (a storage quota; 0 lifts it):
  // a flush that would grow it further fails as on a full disk.
  bool set_size_limit(int64_t bytes);
  // Changes waiting for the next flush.
  size_t pending_changes() const { return dirty_.size() + (cleared_ ? 1 : 0); }
  size_t size() const { return entries_.size(); }

 private:
  using Value = std::variant<std::string, int64_t, double>;

  bool open_database(const std::string& path, bool create_folder);
  bool open_private_copy(const std::string& path);  // read-only, from a copy in a private folder
  int try_open(const std::string& path, bool read_only = false);  // an SQLite result code
  bool read_all();
  void set_value(std::string_view key, Value value);

  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<std::string, Value, std::less<>> entries_;
  std::set<std::string, std::less<>> dirty_;  // set or deleted since the last flush
  bool cleared_ = false;                      // delete_all since the last flush
  bool read_only_ = false;
};

}  // namespace engine
