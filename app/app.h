// The holdout program: command line, wiring of the windowed or headless
// backends, and the frame loop.
#pragma once

namespace app {
int run(int argc, char** argv);
}
