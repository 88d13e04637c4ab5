// The start-up: the start sound, the main menu five seconds later, then a random tune.
#include "screens/splash.h"

#include "app/changescreen.h"
#include "app/globals.h"
#include "app/program.h"

namespace thwonk {

Splash::Splash(Program& program)
    : Screen(program, ScreenId::splash, QStringLiteral("Thwonk"), WindowKind::fixed, QRect(78, 96, 452, 227))
{
    Picture2 = picture(24, 24, QStringLiteral("banner"));
    Picture1 = picture(88, 112, QStringLiteral("logo"));
}

void Splash::Activate()
{
    // Every failure of the start-up is ignored: a missing sound or tune never keeps the player
    // from the main menu.
    Program& program = this->program();
    try {
        program.audio().playClip(Clip::start);
    } catch (...) {
    }
    changescreen(*this, ScreenId::menu, {.pauseMs = 5000, .ignoreFailures = true});
    // This screen is gone now; what follows touches nothing of it.
    std::int16_t tune = 0;
    try {
        tune = startTuneOf(program.draw());
    } catch (...) {
    }
    curtune = tune;
    try {
        program.music().playtune(tune);
    } catch (...) {
    }
}

} // namespace thwonk
