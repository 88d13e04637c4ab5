// The one place that knows every screen class.
#include "factory.h"

#include "game/game.h"
#include "musicmenu/musicmenu.h"
#include "scores/gameover.h"
#include "scores/highscores.h"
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
    case ScreenId::Game:
        return new Game(program);
    case ScreenId::gameover:
        return new GameOver(program);
    case ScreenId::HighScores:
        return new HighScores(program);
    case ScreenId::musicmenu:
        return new MusicMenu(program);
    }
    return nullptr;
}

} // namespace thwonk
