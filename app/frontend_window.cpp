#include "app/frontend.h"

#include "app/options.h"

namespace app {

std::unique_ptr<Frontend> make_window_frontend(const Options&) { return nullptr; }

}  // namespace app
