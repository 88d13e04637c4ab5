// The game screen: a game's start, the countdown, the hole cycle and hitting a mub.
#include "fakes.h"

#include "app/globals.h"
#include "game/game.h"
#include "screens/menu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

const float largest = 1.0f - std::ldexp(1.0f, -24);

// A game entered from the main menu's New Game, as the player does.
Game& newGame(TestProgram& t)
{
    click(dynamic_cast<Menu&>(t.enter(ScreenId::menu)).newgame);
    return t.screen<Game>(ScreenId::Game);
}

bool shows(TestProgram& t, PictureBox* box, const char* image)
{
    return storeImageOf(*t.program, box) == QLatin1String(image);
}

} // namespace

TEST(Game, StartsFromItsDesignWithNineEmptyHolesAndTheClockAt125)
{
    InScratchFolder folder;
    TestProgram t;
    score = 99; // what a dropped game left
    Game& game = newGame(t);

    EXPECT_EQ(score, 0);
    EXPECT_EQ(game.timeleft, 125);
    EXPECT_EQ(game.scorelabel->caption(), "0");
    EXPECT_EQ(game.timerlabel->caption(), "125");
    EXPECT_EQ(game.TimerTimer->interval(), 1000);
    EXPECT_TRUE(game.TimerTimer->running());
    const QImage black = t.program->pictures().take("nmub").toImage();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(game.holestate[i], 0);
        EXPECT_EQ(game.bt[i]->interval(), 5000);
        EXPECT_TRUE(game.bt[i]->running());
        EXPECT_EQ(game.mub[i]->picture().toImage(), black);
    }
    // Corners and centre of the board, their bars, and the side panel.
    EXPECT_EQ(game.mub[0]->geometry(), QRect(80, 32, 102, 102));
    EXPECT_EQ(game.mub[4]->geometry(), QRect(288, 184, 102, 102));
    EXPECT_EQ(game.mub[8]->geometry(), QRect(496, 336, 102, 102));
    EXPECT_EQ(game.Shape1[0]->geometry(), QRect(64, 136, 129, 25));
    EXPECT_EQ(game.Shape1[8]->geometry(), QRect(480, 440, 129, 25));
    EXPECT_EQ(game.Picture2->geometry(), QRect(704, 272, 88, 276));
    EXPECT_EQ(game.Picture1->geometry(), QRect(0, 480, 402, 62));
    EXPECT_EQ(game.quit->geometry(), QRect(520, 504, 102, 62));
    EXPECT_EQ(game.timerlabel->geometry(), QRect(664, 192, 129, 33));
}

TEST(Game, TheCountdownShowsEachSecondAndHandsOverAtZero)
{
    InScratchFolder folder;
    TestProgram t;
    Game& game = newGame(t);
    QPointer<Game> alive = &game;
    QStringList captions;
    for (int tick = 0; tick < 124; ++tick) {
        game.TimerTimer_Timer();
        captions << game.timerlabel->caption();
    }
    EXPECT_EQ(captions.front(), "124");
    EXPECT_EQ(captions.at(115), "9");
    EXPECT_EQ(captions.back(), "1");
    EXPECT_EQ(t.program->loaded(ScreenId::gameover), nullptr);

    score = 12;
    t.program->run(&game, [&] { game.TimerTimer_Timer(); });
    EXPECT_EQ(game.timeleft, 0);
    EXPECT_EQ(game.timerlabel->caption(), "0");
    ASSERT_NE(t.program->loaded(ScreenId::gameover), nullptr);
    EXPECT_TRUE(t.program->loaded(ScreenId::gameover)->isVisible());
    EXPECT_EQ(t.program->loaded(ScreenId::Game), nullptr);
    EXPECT_TRUE(game.findChildren<Timer*>().isEmpty()) << "no 126th tick can follow";
    // A click or tick that was already queued for the game finds it gone.
    t.program->run(&game, [&] { game.TimerTimer_Timer(); });
    EXPECT_EQ(game.timeleft, 0);
    EXPECT_EQ(score, 12);
    flushDeletions();
    EXPECT_TRUE(alive.isNull());
}

TEST(HoleCycle, ATickOnAnEmptyHoleDrawsAColourAndAnUpPeriod)
{
    struct Case {
        float r;
        std::int16_t state;
        const char* image;
        int up;
    };
    const Case cases[] = {
        {0.0f, 1, "bmub", 600},  {0.25f, 2, "gmub", 1100}, {0.5f, 3, "rmub", 1600},
        {0.75f, 4, "omub", 2100}, {largest, 0, nullptr, 2600}, // colour 5: no mub, still an up period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        TestProgram t;
        Game& game = newGame(t);
        t.random.values = {c.r};
        const int reseeds = t.random.reseeds;
        const qint64 design = game.mub[3]->picture().cacheKey();
        game.bt_Timer(3);
        EXPECT_EQ(game.holestate[3], c.state);
        if (c.image) {
            EXPECT_TRUE(shows(t, game.mub[3], c.image));
        } else {
            EXPECT_EQ(game.mub[3]->picture().cacheKey(), design) << "the hole's image is left as it was";
        }
        EXPECT_EQ(game.bt[3]->interval(), c.up);
        EXPECT_TRUE(game.bt[3]->running());
        EXPECT_EQ(t.random.reseeds - reseeds, 2) << "a reseed before each of the two draws";
        for (int other = 0; other < 9; ++other) {
            if (other != 3) {
                EXPECT_EQ(game.bt[other]->interval(), 5000) << "a tick re-arms only its own hole";
            }
        }
    }
}

TEST(HoleCycle, ATickOnAMubEmptiesTheHoleForAnEmptyPeriod)
{
    const std::pair<float, int> cases[] = {{0.0f, 1000}, {0.25f, 1875}, {0.75f, 3625}, {largest, 4500}};
    for (const auto& [r, empty] : cases) {
        TestProgram t;
        Game& game = newGame(t);
        t.random.values = {0.5f};
        game.bt_Timer(7); // a red mub comes up
        t.random.values = {r};
        game.bt_Timer(7);
        EXPECT_EQ(game.holestate[7], 0);
        EXPECT_TRUE(shows(t, game.mub[7], "nmub"));
        EXPECT_EQ(game.bt[7]->interval(), empty);
    }
}

TEST(HoleCycle, TheNineFirstDrawsInOneInstantDoNotAllAgree)
{
    TestProgram t(true); // the real generator, with a clock that reads the same time for all nine
    Game& game = newGame(t);
    std::set<int> intervals;
    for (std::int16_t i = 0; i < 9; ++i) {
        game.bt_Timer(i);
        intervals.insert(game.bt[i]->interval());
        EXPECT_GE(game.bt[i]->interval(), 600);
        EXPECT_LE(game.bt[i]->interval(), 2600);
    }
    EXPECT_GT(intervals.size(), 1u);
}

TEST(HittingAMub, EachColourAddsItsPointsAndEmptiesTheHoleAtOnce)
{
    TestProgram t;
    Game& game = newGame(t);
    const float colours[] = {0.0f, 0.25f, 0.5f, 0.75f}; // blue-violet, green, red, orange-brown
    QStringList totals;
    for (std::int16_t i = 0; i < 4; ++i) {
        t.random.values = {colours[i], 0.5f};
        game.bt_Timer(i);
        const int upPeriod = game.bt[i]->interval();
        click(game.mub[i]);
        totals << game.scorelabel->caption();
        EXPECT_EQ(game.holestate[i], 0);
        EXPECT_TRUE(shows(t, game.mub[i], "nmub"));
        EXPECT_EQ(game.bt[i]->interval(), upPeriod) << "the up period runs on after a hit";
        EXPECT_TRUE(game.bt[i]->running());
    }
    EXPECT_EQ(totals, (QStringList{"3", "8", "15", "25"}));
    EXPECT_EQ(score, 25);

    // A second click on the same hole, and a click on a hole never filled, change nothing.
    click(game.mub[3]);
    click(game.mub[8]);
    EXPECT_EQ(score, 25);
    EXPECT_EQ(game.scorelabel->caption(), "25");

    // The tick that ends the hit mub's up period brings the next mub: no empty period between.
    t.random.values = {0.75f, 0.0f};
    game.bt_Timer(3);
    EXPECT_EQ(game.holestate[3], 4);
    EXPECT_EQ(game.bt[3]->interval(), 600);
}

TEST(Game, QuitDropsTheGameAndLeavesTheScoreTableAlone)
{
    InScratchFolder folder;
    TestProgram t;
    Game& game = newGame(t);
    t.random.values = {0.75f};
    game.bt_Timer(0);
    click(game.mub[0]);
    ASSERT_EQ(score, 10);
    click(game.quit);

    EXPECT_TRUE(shows(t, game.quit, "q2")) << "Quit keeps its pressed look until the screen goes";
    EXPECT_EQ(t.program->loaded(ScreenId::Game), nullptr);
    ASSERT_NE(t.program->loaded(ScreenId::menu), nullptr);
    EXPECT_TRUE(t.program->loaded(ScreenId::menu)->isVisible());
    EXPECT_EQ(t.program->loaded(ScreenId::gameover), nullptr);
    EXPECT_FALSE(QFile::exists(folder.path("thwosco.dat")));

    // The next game starts from its design again.
    click(t.screen<Menu>(ScreenId::menu).newgame);
    Game& again = t.screen<Game>(ScreenId::Game);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(again.scorelabel->caption(), "0");
    EXPECT_EQ(again.bt[0]->interval(), 5000);
    EXPECT_TRUE(samePixels(again.quit->picture(), t.program->pictures().take("q1")));
}

namespace {

// Runs the event loop, so the screens' real timers tick, until `done` holds; a minute is a ceiling
// that only a hang reaches. On a busy machine a tick comes late, never early, and expired timers
// are handled in the order they were due.
bool runEventLoopUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || waited.elapsed() > 60000)
            loop.quit();
    });
    check.start(5);
    loop.exec();
    return done();
}

} // namespace

TEST(GameTimers, TickUnderTheEventLoopWhenTheirIntervalsSayAndAHitLeavesTheCountAlone)
{
    // Every draw is 0.99: an orange-brown mub, up for 2580 ms, then empty for 4465 ms. The clock
    // bounds each tick from below only (a timer never fires before its interval is over). From
    // above, each tick is bounded by a reference timer of the interval it should keep, started
    // just after the game's: expired timers are handled in the order they were due, so however
    // late a busy machine handles both, the tick must come first.
    TestProgram t;
    t.random.values = {0.99f};
    QElapsedTimer clock;
    Game& game = newGame(t);
    clock.start();
    bool fiveSecondsOver = false, oneSecondOver = false;
    QTimer::singleShot(5000, Qt::PreciseTimer, &game, [&] { fiveSecondsOver = true; });
    QTimer::singleShot(1000, Qt::PreciseTimer, &game, [&] { oneSecondOver = true; });
    for (Timer* timer : game.findChildren<Timer*>()) {
        EXPECT_EQ(timer->type(), Qt::PreciseTimer) << "a coarse timer may stretch each interval by 5 %";
        EXPECT_FALSE(timer->singleShot());
    }

    // When each tick came, the interval its hole's timer had right after it, and whether the
    // reference for it was already over.
    std::array<std::vector<qint64>, 9> holeTicks;
    std::array<std::vector<int>, 9> holeIntervals;
    std::array<std::vector<bool>, 9> holeLate;
    std::array<bool, 9> upOver{};
    std::vector<qint64> countdownTicks;
    bool countdownLate = false;
    for (int i = 0; i < 9; ++i) {
        QObject::connect(game.bt[i], &Timer::tick, [&, i] {
            holeTicks[i].push_back(clock.elapsed());
            holeIntervals[i].push_back(game.bt[i]->interval());
            holeLate[i].push_back(holeTicks[i].size() == 1 ? fiveSecondsOver : upOver[i]);
            if (holeTicks[i].size() == 1)
                QTimer::singleShot(game.bt[i]->interval(), Qt::PreciseTimer, &game, [&, i] { upOver[i] = true; });
        });
    }
    QObject::connect(game.TimerTimer, &Timer::tick, [&] {
        if (countdownTicks.empty())
            countdownLate = oneSecondOver;
        countdownTicks.push_back(clock.elapsed());
    });

    // Into the centre hole's first up period, then hit its mub.
    ASSERT_TRUE(runEventLoopUntil([&] { return !holeTicks[4].empty(); })) << "the centre hole never ticked";
    ASSERT_EQ(game.holestate[4], 4);
    const int before = game.bt[4]->remainingTime();
    click(game.mub[4]);
    const int after = game.bt[4]->remainingTime();
    EXPECT_EQ(score, 10);
    EXPECT_LE(after, before + 20) << "a hit must not restart the hole's count";

    ASSERT_TRUE(runEventLoopUntil([&] {
        return std::all_of(holeTicks.begin(), holeTicks.end(), [](auto& ticks) { return ticks.size() >= 2; });
    })) << "a hole did not tick twice";
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(holeTicks[i].size(), 2u) << "a first tick, then one more an up period later";
        EXPECT_GE(holeTicks[i][0], 4950) << "the first tick comes 5000 ms after the load";
        EXPECT_FALSE(holeLate[i][0]) << "the first tick came after 5000 ms from the load were over";
        EXPECT_EQ(holeIntervals[i][0], 2580) << "the drawn up period set the interval";
        const qint64 up = holeTicks[i][1] - holeTicks[i][0];
        EXPECT_GE(up, 2530) << "the drawn up period of 2580 ms set the interval";
        EXPECT_FALSE(holeLate[i][1]) << "the second tick came after the drawn up period was over";
        if (i == 4) {
            // The hit hole was empty at its tick: the next mub came up at once, no empty period.
            EXPECT_EQ(game.holestate[i], 4);
            EXPECT_EQ(holeIntervals[i][1], 2580);
        } else {
            EXPECT_EQ(game.holestate[i], 0) << "the second tick took the mub down";
            EXPECT_EQ(holeIntervals[i][1], 4465);
        }
    }
    ASSERT_GE(countdownTicks.size(), 2u) << "the countdown ticks every second, not once";
    EXPECT_GE(countdownTicks.front(), 950);
    EXPECT_FALSE(countdownLate) << "the countdown's first tick came after a second from the load was over";
    EXPECT_EQ(game.TimerTimer->interval(), 1000);
    EXPECT_EQ(game.timerlabel->caption(), QString::number(125 - static_cast<int>(countdownTicks.size())));
}
