#include "meta/scenario_ui_script.h"

namespace meta {

void register_scenario_ui_components() {}

}  // namespace meta
