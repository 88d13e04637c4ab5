// The start-up, main menu, help and exit screens, driven through their handlers.
#include "fakes.h"

#include "app/globals.h"
#include "screens/ad.h"
#include "screens/help.h"
#include "screens/menu.h"
#include "screens/splash.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

const float largest = 1.0f - std::ldexp(1.0f, -24);

// Starts the program and runs the start-up to the main menu.
void startUp(TestProgram& t)
{
    curtune = 0;
    t.program->start();
}

} // namespace

TEST(StartUp, ShowsTheMenuAfterTheHoldAndOnlyThenStartsTheTune)
{
    TestProgram t;
    t.random.values = {largest}; // the largest draw still gives tune 15, never 16
    bool menuHiddenDuringHold = false, splashUpDuringHold = false;
    t.sleeper.during = [&] {
        Screen* menu = t.program->loaded(ScreenId::menu);
        menuHiddenDuringHold = menu && !menu->isVisible();
        Screen* splash = t.program->loaded(ScreenId::splash);
        splashUpDuringHold = splash && splash->isVisible();
    };
    int curtuneAtStart = -1;
    bool menuUpAtStart = false, splashGoneAtStart = false;
    t.audio.onStartMusic = [&] {
        curtuneAtStart = curtune;
        menuUpAtStart = t.program->loaded(ScreenId::menu) && t.program->loaded(ScreenId::menu)->isVisible();
        splashGoneAtStart = t.program->loaded(ScreenId::splash) == nullptr;
    };
    startUp(t);

    EXPECT_EQ(t.log.events, (QStringList{"clip start", "sleep 5000", "music music16.mid"}));
    EXPECT_TRUE(menuHiddenDuringHold) << "the menu is loaded before the hold and shown after it";
    EXPECT_TRUE(splashUpDuringHold);
    EXPECT_TRUE(menuUpAtStart);
    EXPECT_TRUE(splashGoneAtStart);
    EXPECT_EQ(curtuneAtStart, 15) << "curtune is set before the tune starts";
    EXPECT_EQ(curtune, 15);
    EXPECT_EQ(t.random.reseeds, 1);
    EXPECT_FALSE(t.program->pictures().loaded()) << "no button was clicked";
}

TEST(StartUp, ReachesTheMenuSilentlyWhateverFails)
{
    struct Case {
        const char* what;
        bool noSound, noTunes, drawFails;
        int curtune;
        QStringList heard;
    };
    const Case cases[] = {
        {"no sound device", true, true, false, 8, {"sleep 5000"}},
        {"every tune missing", false, true, false, 8, {"clip start", "sleep 5000"}},
        {"the draw fails", false, false, true, 0, {"clip start", "sleep 5000", "music music1.mid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram t;
        t.audio.failClips = c.noSound;
        t.audio.failMusic = c.noTunes;
        t.random.fail = c.drawFails;
        startUp(t);
        Screen* menu = t.program->loaded(ScreenId::menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(t.program->loaded(ScreenId::splash), nullptr);
        EXPECT_EQ(curtune, c.curtune);
        EXPECT_EQ(t.log.events, c.heard);
        EXPECT_TRUE(t.ending.messages.isEmpty());
    }
}

TEST(Windows, SitWhereTheirDesignPutsThem)
{
    TestProgram t;
    struct Case {
        ScreenId id;
        const char* caption;
        WindowKind kind;
        QRect placed;
    };
    const Case cases[] = {
        {ScreenId::splash, "Thwonk", WindowKind::fixed, {78, 96, 452, 227}},
        {ScreenId::menu, "Thwonk - Main Menu", WindowKind::maximised, {}},
        {ScreenId::help, "Thwonk - Help", WindowKind::maximised, {}},
        {ScreenId::ad, "Thwonk", WindowKind::fixedNoTaskbar, {51, 80, 615, 397}},
    };
    for (const Case& c : cases) {
        Screen& screen = t.program->load(c.id);
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(screen.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(screen.kind(), c.kind);
        EXPECT_TRUE(screen.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(screen.palette().color(QPalette::Window), QColor(Qt::black));
        if (c.kind != WindowKind::maximised) {
            EXPECT_EQ(screen.geometry(), c.placed);
        }
        EXPECT_EQ(screen.windowType() == Qt::Tool, c.kind == WindowKind::fixedNoTaskbar);
    }
}

TEST(Menu, PictureButtonsSitAtTheirPlacesAndDoNotOverlap)
{
    TestProgram t;
    auto& menu = dynamic_cast<Menu&>(t.program->load(ScreenId::menu));
    const std::pair<PictureBox*, QRect> boxes[] = {
        {menu.Picture1, {192, 16, 402, 62}}, {menu.newgame, {264, 128, 252, 62}},
        {menu.high, {240, 200, 302, 62}},    {menu.music, {288, 272, 202, 62}},
        {menu.helpbutt, {336, 344, 102, 62}}, {menu.quit, {336, 416, 102, 62}},
    };
    for (const auto& [box, rect] : boxes) {
        EXPECT_EQ(box->geometry(), rect);
        for (const auto& [other, otherRect] : boxes) {
            if (other != box) {
                EXPECT_FALSE(rect.intersects(otherRect));
            }
        }
    }
}

TEST(Menu, EachButtonLeadsToItsScreenAndTheMenuGoes)
{
    struct Case {
        PictureBox* Menu::*button;
        ScreenId next;
        const char* caption;
    };
    const Case cases[] = {
        {&Menu::newgame, ScreenId::Game, "Thwonk"},
        {&Menu::high, ScreenId::HighScores, "Thwonk - High Scores"},
        {&Menu::music, ScreenId::musicmenu, "Thwonk - Music"},
        {&Menu::helpbutt, ScreenId::help, "Thwonk - Help"},
        {&Menu::quit, ScreenId::ad, "Thwonk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        InScratchFolder folder; // the high scores read the score file in the current folder
        TestProgram t;
        auto& menu = dynamic_cast<Menu&>(t.enter(ScreenId::menu));
        EXPECT_FALSE(t.program->pictures().loaded());
        click(menu.*c.button);
        Screen* next = t.program->loaded(c.next);
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->isVisible());
        EXPECT_EQ(next->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(t.program->loaded(ScreenId::menu), nullptr);
        EXPECT_TRUE(t.program->pictures().loaded()) << "the first click loads the picture store";
        EXPECT_TRUE(t.ending.messages.isEmpty());
    }
}

TEST(Help, DoneReturnsToAFreshMenuAndHelpAgainStartsFromItsDesign)
{
    TestProgram t;
    click(dynamic_cast<Menu&>(t.enter(ScreenId::menu)).helpbutt);
    auto* help = &t.screen<Help>(ScreenId::help);
    click(help->donebutt);
    EXPECT_EQ(t.program->loaded(ScreenId::help), nullptr);

    auto& menu = t.screen<Menu>(ScreenId::menu);
    EXPECT_TRUE(menu.isVisible());
    const std::pair<PictureBox*, const char*> buttons[] = {
        {menu.newgame, "n1"}, {menu.high, "h1"}, {menu.music, "m1"}, {menu.helpbutt, "e1"}, {menu.quit, "q1"}};
    for (const auto& [box, normal] : buttons)
        EXPECT_TRUE(samePixels(box->picture(), t.program->pictures().take(QString::fromLatin1(normal)))) << normal;

    click(menu.helpbutt);
    help = &t.screen<Help>(ScreenId::help);
    EXPECT_TRUE(samePixels(help->donebutt->picture(), t.program->pictures().take("d1")));
    EXPECT_EQ(help->donebutt->geometry(), QRect(0, 504, 152, 62));
    for (Label* label : help->labels)
        EXPECT_LE(label->shownLines().size() * QFontMetrics(label->font()).height(), label->height() + 1)
            << label->caption().toStdString();
}

TEST(ExitScreen, StopsTheCurrentTunePlaysTheExitSoundAndDoneEndsTheProgram)
{
    TestProgram t;
    t.random.values = {0.2f}; // tune 3
    startUp(t);
    t.log.events.clear();
    click(t.screen<Menu>(ScreenId::menu).quit);

    auto& ad = t.screen<Ad>(ScreenId::ad);
    EXPECT_TRUE(ad.isVisible());
    EXPECT_EQ(t.program->loaded(ScreenId::menu), nullptr);
    EXPECT_EQ(t.log.events, (QStringList{"stop music", "clip exit"}));
    EXPECT_FALSE(t.program->music().mus(3).playing);

    click(ad.done);
    EXPECT_EQ(t.ending.endedWith, std::vector<int>{0});
    EXPECT_TRUE(samePixels(ad.done->picture(), t.program->pictures().take("d2")));
}

TEST(ExitScreen, WithNothingPlayingAndNoSoundItStillShowsAndDoneEnds)
{
    TestProgram t;
    t.audio.failMusic = true; // the start tune never started
    startUp(t);
    t.audio.failClips = true;
    t.log.events.clear();
    click(t.screen<Menu>(ScreenId::menu).quit);

    EXPECT_TRUE(t.log.events.isEmpty()) << "closing a tune that is not playing does nothing";
    EXPECT_TRUE(t.ending.messages.isEmpty());
    click(t.screen<Ad>(ScreenId::ad).done);
    EXPECT_EQ(t.ending.endedWith, std::vector<int>{0});
}

TEST(TuneStore, NamesItsFilesAndStartsAClosedTuneAgainFromTheTop)
{
    TestProgram t;
    TuneStore& music = t.program->music();
    EXPECT_FALSE(music.loaded());
    EXPECT_TRUE(music.mus(0).path.endsWith("/music1.mid"));
    EXPECT_EQ(music.mus(0).options, "Sequencer,274,-1,-1,0;0,music1");
    EXPECT_TRUE(music.mus(16).path.endsWith("/music17.mid"));

    music.closetune(5); // never started: nothing happens
    music.playtune(5);
    music.closetune(5);
    music.closetune(5);
    music.playtune(5);
    EXPECT_EQ(t.log.events, (QStringList{"music music6.mid", "stop music", "music music6.mid"}));
    EXPECT_TRUE(music.mus(5).playing);
}

// The tunes come from the first of the places that exists as a folder; with none, a tune fails with
// a message naming every place searched, and the audio device is not asked to play anything.
TEST(TuneStore, ReadsTheFirstPlaceThereIsAndNamesEveryPlaceSearchedWhenThereIsNone)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QDir at(top.path());
    ASSERT_TRUE(at.mkpath("bin/music") && at.mkpath("share/thwonk/music"));
    ASSERT_TRUE(QFile(at.filePath("elsewhere")).open(QIODevice::WriteOnly));
    const QString beside = at.filePath("bin/music"), shared = at.filePath("share/thwonk/music");
    const QString none = at.filePath("other/music");
    const struct {
        QStringList places;
        QString folder; // empty: no music folder
    } cases[] = {
        {{beside, shared}, beside},
        {{none, shared}, shared},
        {{none, at.filePath("other/../share/thwonk/music")}, shared},
        {{at.filePath("elsewhere"), beside}, beside}, // a file is no folder
        {{none, at.filePath("other/../share/music")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.places.join(", ").toStdString());
        Log log;
        RecordingAudio audio(log);
        TuneStore music(audio, c.places);
        if (!c.folder.isEmpty()) {
            music.playtune(16);
            EXPECT_EQ(music.mus(16).path, c.folder + "/music17.mid");
            EXPECT_EQ(log.events, QStringList{"music music17.mid"});
            continue;
        }
        try {
            music.playtune(16);
            ADD_FAILURE() << "a tune played with no music folder";
        } catch (const MediaError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Cannot play the tune music17.mid: there is no music folder at %1 or at %2.")
                          .arg(none, at.filePath("share/music")));
        }
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_FALSE(music.mus(16).playing);
    }
}
