#pragma once

namespace meta {

void register_mainmenu_components();

}  // namespace meta
