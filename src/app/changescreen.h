// The change from one screen to the next, with the pressed look of the button that asked for it.
#pragma once

#include "app/screen.h"

namespace thwonk {

struct Change {
    PictureBox* button = nullptr; // the picture button of the current screen, if any
    const char* pressed = nullptr; // its pressed image, shown first
    const char* normal = nullptr;  // its normal image, shown again once the next screen is up
    int pauseMs = 0;               // a pause between loading and showing the next screen
    bool ignoreFailures = false;   // every failing step is skipped (the start-up's change)
};

// Leaves `current` for `next`, in six steps: the button shows its pressed image; the next screen
// is loaded; it is shown, running its activation; the button shows its normal image; the current
// screen is hidden; it is unloaded. Steps without what they need are left out. Nothing else runs
// between the steps.
void changescreen(Screen& current, ScreenId next, const Change& how = {});

} // namespace thwonk
