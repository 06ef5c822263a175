// CSVReader: turns one table file's bytes into rows of cell texts.
//
// The text rules are the game's own, not RFC 4180: lines end at CR or LF,
// every control byte before a line is skipped (so blank lines vanish), cells
// split at every comma, a quoted cell glues pieces back together and loses
// all its quotes, "№" writes an empty text, an empty piece reads as "0", and
// the first row read fixes how many cells every later row contributes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class CSVReader {
 public:
  CSVReader() = default;
  // Reader over a copy of the bytes (a file's contents or a text resource).
  explicit CSVReader(std::string bytes) : mBuffer(std::move(bytes)), has_buffer_(true) {}

  // A buffer is present and the read position is before its end.
  bool canRead() const { return has_buffer_ && mOffset < mBuffer.size(); }

  // The next physical line, decoded as UTF-8 (invalid bytes become U+FFFD).
  // With skipEmptyLines every byte of value 31 or less is skipped first.
  std::optional<std::string> ReadLine(bool skipEmptyLines);

  // The next row split into cells, or nullptr at the end of the buffer. The
  // returned list is reused by the next call; copy it to keep it.
  const std::vector<std::string>* ReadCSVLine();

  // The whole text split at every CR and LF, empty pieces dropped.
  static std::vector<std::string> ReadAllLine(std::string_view text);

  int collumnCnt() const { return collumnCnt_; }
  // Non-blank lines returned so far; the number of the row last read.
  int Line_Number() const { return line_number_; }

 private:
  std::string mBuffer;
  std::size_t mOffset = 0;
  std::vector<std::string> mTemp;
  std::vector<std::string_view> pieces_;
  std::string line_;
  int collumnCnt_ = 0;
  int line_number_ = 0;
  bool has_buffer_ = false;
};

// Appends `bytes` to `out` as valid UTF-8, replacing every malformed sequence by U+FFFD.
void Append_Utf8(std::string& out, std::string_view bytes);

}  // namespace data
