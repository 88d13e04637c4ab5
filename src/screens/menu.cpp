// The main menu's design and its five buttons, each one screen change.
#include "screens/menu.h"

#include "app/changescreen.h"

namespace thwonk {

Menu::Menu(Program& program)
    : Screen(program, ScreenId::menu, QStringLiteral("Thwonk - Main Menu"), WindowKind::maximised)
{
    Picture1 = picture(192, 16, QStringLiteral("banner"));
    newgame = picture(264, 128, QStringLiteral("n1"));
    high = picture(240, 200, QStringLiteral("h1"));
    music = picture(288, 272, QStringLiteral("m1"));
    helpbutt = picture(336, 344, QStringLiteral("e1"));
    quit = picture(336, 416, QStringLiteral("q1"));

    onClick(newgame, [this] { changescreen(*this, ScreenId::Game, {newgame, "n2", "n1"}); });
    onClick(high, [this] { changescreen(*this, ScreenId::HighScores, {high, "h2", "h1"}); });
    onClick(music, [this] { changescreen(*this, ScreenId::musicmenu, {music, "m2", "m1"}); });
    onClick(helpbutt, [this] { changescreen(*this, ScreenId::help, {helpbutt, "e2", "e1"}); });
    // Quit keeps its pressed look: the menu goes away with it.
    onClick(quit, [this] { changescreen(*this, ScreenId::ad, {quit, "q2", nullptr}); });
}

} // namespace thwonk
