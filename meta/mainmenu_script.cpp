#include "meta/mainmenu_script.h"

namespace meta {

void register_mainmenu_components() {}

}  // namespace meta
