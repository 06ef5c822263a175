// The JSON type every data file, template and save record goes through.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
// Ordered keys for files whose member order is part of their format.
using OrderedJson = nlohmann::ordered_json;
}  // namespace engine
