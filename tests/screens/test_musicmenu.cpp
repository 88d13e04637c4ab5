// The music menu: the marker beside the current tune, switching tunes, and Done.
#include "fakes.h"

#include "app/globals.h"
#include "musicmenu/musicmenu.h"
#include "screens/menu.h"

#include <gtest/gtest.h>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

// The indices of the markers that show something, and what they show.
QStringList markers(const MusicMenu& menu)
{
    QStringList shown;
    for (int i = 0; i < MusicMenu::tunes; ++i)
        if (!menu.mlabel[i]->caption().isEmpty())
            shown << QStringLiteral("%1 %2").arg(i).arg(menu.mlabel[i]->caption());
    return shown;
}

// Starts the program with start tune `tune` and opens the music menu from the main menu.
MusicMenu& openMusicMenu(TestProgram& t, float draw)
{
    t.random.values = {draw};
    t.program->start();
    t.log.events.clear();
    click(t.screen<Menu>(ScreenId::menu).music);
    return t.screen<MusicMenu>(ScreenId::musicmenu);
}

} // namespace

TEST(MusicMenu, MarksTheStartTuneAndSwitchesToAClickedTitle)
{
    TestProgram t;
    MusicMenu& menu = openMusicMenu(t, 0.32f); // tune 5
    EXPECT_EQ(markers(menu), QStringList{"5 <--"});

    click(menu.Label1[16]);
    EXPECT_EQ(markers(menu), QStringList{"16 <--"});
    EXPECT_EQ(t.log.events, (QStringList{"stop music", "music music17.mid"}));
    EXPECT_EQ(curtune, 16);

    // The title that carries the arrow: nothing happens, the second time too.
    click(menu.Label1[16]);
    click(menu.Label1[16]);
    EXPECT_EQ(t.log.events.size(), 2);

    click(menu.Label1[0]);
    EXPECT_EQ(markers(menu), QStringList{"0 <--"});
    EXPECT_EQ(t.log.events.mid(2), (QStringList{"stop music", "music music1.mid"}));
    EXPECT_TRUE(t.program->music().mus(0).playing);
    EXPECT_FALSE(t.program->music().mus(16).playing);
}

TEST(MusicMenu, DoneLeavesTheTunePlayingAndTheNextVisitMarksIt)
{
    TestProgram t;
    MusicMenu& menu = openMusicMenu(t, 0.0f);
    click(menu.Label1[9]);
    t.log.events.clear();
    click(menu.done);
    EXPECT_TRUE(t.log.events.isEmpty());
    EXPECT_EQ(curtune, 9);
    EXPECT_EQ(t.program->loaded(ScreenId::musicmenu), nullptr);

    click(t.screen<Menu>(ScreenId::menu).music);
    EXPECT_EQ(markers(t.screen<MusicMenu>(ScreenId::musicmenu)), QStringList{"9 <--"});
}

TEST(MusicMenu, ATuneThatCannotStartStopsTheProgramWithTheArrowAlreadyMoved)
{
    TestProgram t;
    MusicMenu& menu = openMusicMenu(t, 0.0f);
    t.audio.failMusic = true;
    click(menu.Label1[4]);
    EXPECT_EQ(t.ending.messages.size(), 1);
    EXPECT_EQ(markers(menu), QStringList{"4 <--"});
    EXPECT_EQ(curtune, 0);
}

TEST(MusicMenu, TitlesEndInTwoColumnsBesideTheirMarkers)
{
    TestProgram t;
    auto& menu = dynamic_cast<MusicMenu&>(t.program->load(ScreenId::musicmenu));
    for (int i = 0; i < MusicMenu::tunes; ++i) {
        SCOPED_TRACE(i);
        const QRect title = menu.Label1[i]->geometry();
        const QRect marker = menu.mlabel[i]->geometry();
        EXPECT_EQ(title.x() + title.width(), i < 8 ? 273 : 641);
        EXPECT_EQ(marker.x(), title.x() + title.width() + 15);
        EXPECT_EQ(marker.y(), title.y());
        EXPECT_EQ(title.y(), 160 + 40 * (i < 8 ? i : i - 8));
        EXPECT_EQ(title.height(), 33);
        EXPECT_EQ(marker.size(), QSize(73, 25));
    }
    EXPECT_EQ(menu.Label1[3]->geometry(), QRect(8, 280, 265, 33));
    EXPECT_EQ(menu.Label1[16]->caption(), "When I Come Around");
    EXPECT_EQ(menu.done->geometry(), QRect(128, 480, 152, 62));
}
