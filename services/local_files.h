// Small file helpers of the local service stand-ins (remote configuration,
// the push inbox, the game services' files, the native bridge's logs): every
// one lives under the data folder, is read with a size bound and written
// atomically, so a kill in the middle of a write leaves the old file or the
// new one, never half of one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace services {

// The data folder the stand-ins keep their files in (the folder of the
// preference store, or the one tests set); empty when there is none.
std::string Service_Folder();

// The whole file, or nullopt when it is missing, unreadable or larger than
// `max_bytes` (each case logged).
std::optional<std::string> Read_Small_File(const std::string& path, size_t max_bytes);

// Writes to a temporary file beside `path`, syncs it and renames it over
// `path`; false (old file untouched) on any failure.
bool Write_File_Atomic(const std::string& path, std::string_view text);

// Appends one JSON object as a line to `file_name` in the service folder.
bool Append_Json_Line(const char* file_name, const engine::Json& line);

}  // namespace services
