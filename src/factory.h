// Builds each screen of the program from its design.
#pragma once

#include "app/screen.h"

namespace thwonk {

Screen* makeScreen(Program& program, ScreenId id);

} // namespace thwonk
