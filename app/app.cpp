#include "app/app.h"

#include <cstdio>

namespace app {
int run(int, char**) {
  std::puts("holdout");
  return 0;
}
}  // namespace app
