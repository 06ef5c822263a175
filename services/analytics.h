// Analytics and install attribution on this platform: every event is one
// JSON object on its own line, appended to <data folder>/analytics.jsonl
// ({"event":name,"params":{...},"time":"2026-12-23T01:59:48.123Z"}), and
// every attribution record one line of <data folder>/attribution.jsonl.
//
// The data folder is the folder of the opened preference store unless one
// is set (tests set their own). Without a usable folder the line goes to the
// log instead; nothing here ever stops the game.
#pragma once

#include <string>
#include <string_view>

#include "engine/json.h"

namespace services {

void Analytics_Event(std::string_view name, const engine::Json& params = {});

// An ad-revenue record for the install-attribution service.
void Attribution_Ad_Revenue(std::string_view source, double revenue, std::string_view currency,
                            std::string_view network, std::string_view unit_id, std::string_view placement);

// The folder the event files are written to; empty: the folder of the
// preference store.
void Set_Analytics_Folder(std::string folder);

// Whether events may be sent at this moment; the services singleton installs
// its availability check when it starts (nullptr: every event is written).
void Set_Analytics_Gate(bool (*gate)());
std::string Analytics_Folder();

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";
inline constexpr const char* kAttributionFileName = "attribution.jsonl";

// One event as the line written for it (without the line break).
std::string Analytics_Line(std::string_view name, const engine::Json& params);

}  // namespace services
