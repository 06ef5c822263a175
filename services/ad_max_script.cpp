#include "services/ad_max_script.h"

namespace services {

void register_ad_components() {}

}  // namespace services
