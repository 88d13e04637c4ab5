// The music menu's design and handlers.
#include "musicmenu/musicmenu.h"

#include "app/changescreen.h"
#include "app/globals.h"
#include "app/program.h"

namespace thwonk {

const std::array<const char*, MusicMenu::tunes> tuneTitles = {
    "Ain't My Bitch",        "All I Want",        "Back in the Village", "Can I Play with Madness",
    "Cats in the Cradle",    "Come on Eileen",    "Easy",                "Walk Like an Egyption",
    "Flash of the Blade",    "Joker",             "One Vision",          "Our House",
    "Paradise City",         "Sweet Dreams",      "Take on Me",          "Tornado of Souls",
    "When I Come Around",
};

namespace {

// Each title's left edge; the titles of a column all end at the same x, 15 pixels left of their
// markers: 273 for titles 0 to 7, 641 for titles 8 to 16.
const int titleLeft[MusicMenu::tunes] = {120, 160, 72, 8, 72, 104, 216, 32, 440, 568, 520, 520, 480, 464, 512, 448, 408};

const QString arrow = QStringLiteral("<--");

} // namespace

MusicMenu::MusicMenu(Program& program)
    : Screen(program, ScreenId::musicmenu, QStringLiteral("Thwonk - Music"), WindowKind::maximised)
{
    Picture1 = picture(192, 16, QStringLiteral("banner"));
    Picture2 = picture(288, 80, QStringLiteral("m1"));
    const LabelStyle title{.face = QStringLiteral("Adelaide"), .points = 15.75, .colour = 0x00FF8080,
                           .background = 0x00000000, .align = Qt::AlignRight};
    const LabelStyle marker{.face = QStringLiteral("SteelWolf"), .points = 20.25, .weight = 500,
                            .colour = 0x000000FF, .background = 0x00000000, .align = Qt::AlignLeft};
    for (int i = 0; i < tunes; ++i) {
        const bool left = i < 8;
        const int top = 160 + 40 * (left ? i : i - 8);
        const int right = left ? 273 : 641;
        Label1[i] = label({titleLeft[i], top, right - titleLeft[i], 33}, title, QString::fromUtf8(tuneTitles[i]));
        mlabel[i] = label({left ? 288 : 656, top, 73, 25}, marker);
        const auto tune = static_cast<std::int16_t>(i);
        onClick(Label1[i], [this, tune] { Label1_Click(tune); });
    }
    done = picture(128, 480, QStringLiteral("d1"));
    onClick(done, [this] { done_Click(); });
}

void MusicMenu::Activate()
{
    for (Label* marker : mlabel)
        marker->setCaption(QString());
    mlabel[curtune]->setCaption(arrow);
}

void MusicMenu::Label1_Click(std::int16_t i)
{
    if (i == curtune)
        return;
    for (Label* marker : mlabel)
        marker->setCaption(QString());
    mlabel[i]->setCaption(arrow);
    program().music().closetune(curtune);
    program().music().playtune(i);
    curtune = i;
}

void MusicMenu::done_Click() { changescreen(*this, ScreenId::menu, {done, "d2", "d1"}); }

} // namespace thwonk
