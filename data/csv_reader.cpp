/*
 * Cuts a text buffer into lines and each line into cells, repairing bad UTF-8 on the way.
 * ReadCSVLine drives the work: ReadLine takes the next non-blank line, escapes become line breaks,
 * the line is split at commas into views, and the views are turned into cells. The first row must
 * be the header, because its cell count is kept and limits each later row.
 */
#include "data/csv_reader.h"

namespace data {

namespace {

constexpr std::string_view kEmptyTextMark = "\xE2\x84\x96";  // "№"
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_sequence_length(std::string_view s) {
  // Needs a non-empty view, since the first byte is read unchecked. That byte fixes the length
  // and, for some values, a narrower range for the second byte.
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  unsigned min_second = 0x80, max_second = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) min_second = 0xA0;   // no overlong forms
    if (b0 == 0xED) max_second = 0x9F;   // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) min_second = 0x90;
    if (b0 == 0xF4) max_second = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed; this also guards the read of
  // s[1].
  if (s.size() < len) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if (b1 < min_second || b1 > max_second) return 0;
  for (std::size_t i = 2; i < len; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return len;
}

bool ends_with_quote(std::string_view piece) { return !piece.empty() && piece.back() == '"'; }

// Backslash-n and backslash-N in a table stand for a line break.
void replace_line_break_escapes(std::string& line) {
  // One pass per letter, each rebuilding the line only if it found a match.
  for (const char letter : {'n', 'N'}) {
    std::size_t at = line.find('\\');
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(line.size());
    std::size_t from = 0;
    while (at != std::string::npos) {
      if (at + 1 < line.size() && line[at + 1] == letter) {
        out.append(line, from, at - from);
        out.push_back('\n');
        from = at + 2;
        at = line.find('\\', from);
      } else {
        // Moves on by one byte only, so a backslash does not escape another: two backslashes and
        // an n give one backslash and a line break.
        at = line.find('\\', at + 1);
      }
    }
    if (from == 0) continue;
    out.append(line, from, std::string::npos);
    line.swap(out);
  }
}

}  // namespace

void Append_Utf8(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Fast path over plain ASCII runs.
    std::size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
    out.append(bytes.data() + i, run - i);
    i = run;
    if (i >= bytes.size()) break;
    const std::size_t len = utf8_sequence_length(bytes.substr(i));
    if (len == 0) {
      out.append(kReplacement);
      // Only one byte is skipped, so each stray byte gets its own mark: E2 84 at the end of the
      // text yields two U+FFFD.
      ++i;
    } else {
      out.append(bytes.data() + i, len);
      i += len;
    }
  }
}

std::optional<std::string> CSVReader::ReadLine(bool skipEmptyLines) {
  if (!has_buffer_) return std::nullopt;
  if (skipEmptyLines) {
    while (mOffset < mBuffer.size() && static_cast<unsigned char>(mBuffer[mOffset]) <= 31) ++mOffset;
  }
  if (mOffset >= mBuffer.size()) {
    mOffset = mBuffer.size();
    return std::nullopt;
  }
  std::size_t end = mOffset;
  while (end < mBuffer.size() && mBuffer[end] != '\r' && mBuffer[end] != '\n') ++end;
  std::string line;
  line.reserve(end - mOffset);
  Append_Utf8(line, std::string_view(mBuffer).substr(mOffset, end - mOffset));
  // For CR LF the LF stays in the buffer. The next call skips it when skipEmptyLines is set, and
  // otherwise returns it as an empty line.
  mOffset = end < mBuffer.size() ? end + 1 : end;  // past the one terminator byte
  return line;
}

const std::vector<std::string>* CSVReader::ReadCSVLine() {
  mTemp.clear();
  std::optional<std::string> read = ReadLine(true);
  if (!read) return nullptr;
  ++line_number_;
  line_ = std::move(*read);
  replace_line_break_escapes(line_);

  pieces_.clear();
  // The pieces are views into line_, so line_ must stay unchanged until the cells have been copied
  // out.
  std::string_view rest(line_);
  while (true) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      pieces_.push_back(rest);
      break;
    }
    pieces_.push_back(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
  }

  // A count of 0 means the header is still to be read, so that row is not capped. Later rows lose
  // their surplus cells, but short ones are not padded.
  const std::size_t limit = collumnCnt_ > 0 ? static_cast<std::size_t>(collumnCnt_) : pieces_.size();
  std::size_t p = 0;
  while (mTemp.size() < limit && p < pieces_.size()) {
    const std::string_view piece = pieces_[p];
    if (piece == kEmptyTextMark) {
      mTemp.emplace_back();
      ++p;
      continue;
    }
    if (piece.empty()) {
      if (collumnCnt_ == 0) break;  // the header row ends at its first gap
      mTemp.emplace_back("0");
      ++p;
      continue;
    }
    if (piece.front() == '"') {
      std::string cell(piece);
      std::size_t last = p;
      // A lone quote counts as an opening one. The pieces of "a,b",c are joined again into the
      // cells a,b and c; without a closing quote the cell swallows the rest of the row.
      if (!(piece.size() > 1 && ends_with_quote(piece))) {
        while (last + 1 < pieces_.size()) {
          ++last;
          cell.push_back(',');
          cell.append(pieces_[last]);
          if (ends_with_quote(pieces_[last])) break;
        }
      }
      std::erase(cell, '"');
      mTemp.push_back(std::move(cell));
      p = last + 1;
      continue;
    }
    mTemp.emplace_back(piece);
    ++p;
  }
  if (collumnCnt_ == 0) collumnCnt_ = static_cast<int>(mTemp.size());
  return &mTemp;
}

std::vector<std::string> CSVReader::ReadAllLine(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = text.size();
    if (end > from) {
      std::string line;
      Append_Utf8(line, text.substr(from, end - from));
      lines.push_back(std::move(line));
    }
    // Steps past the end after the last piece, which is what ends the loop, also for an empty
    // text.
    from = end + 1;
  }
  return lines;
}

}  // namespace data
