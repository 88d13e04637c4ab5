// The one place that knows every screen class.
#include "app/factory.h"

#include "screens/ad.h"
#include "screens/help.h"
#include "screens/menu.h"
#include "screens/splash.h"

namespace thwonk {

Screen* makeScreen(Program& program, ScreenId id)
{
    switch (id) {
    case ScreenId::splash:
        return new Splash(program);
    case ScreenId::menu:
        return new Menu(program);
    case ScreenId::help:
        return new Help(program);
    case ScreenId::ad:
        return new Ad(program);
    // Screens still to come: a black window with the screen's caption.
    case ScreenId::Game:
        return new Screen(program, id, QStringLiteral("Thwonk"), WindowKind::maximised);
    case ScreenId::gameover:
        return new Screen(program, id, QStringLiteral("Thwonk - Game Over"), WindowKind::maximised);
    case ScreenId::HighScores:
        return new Screen(program, id, QStringLiteral("Thwonk - High Scores"), WindowKind::maximised);
    case ScreenId::musicmenu:
        return new Screen(program, id, QStringLiteral("Thwonk - Music"), WindowKind::maximised);
    }
    return nullptr;
}

} // namespace thwonk
