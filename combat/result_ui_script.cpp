#include "combat/result_ui_script.h"

namespace combat {

void register_result_components() {}

}  // namespace combat
