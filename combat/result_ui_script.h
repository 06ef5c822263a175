#pragma once

namespace combat {

void register_result_components();

}  // namespace combat
