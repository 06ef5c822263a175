#pragma once

namespace meta {

void register_scenario_ui_components();

}  // namespace meta
