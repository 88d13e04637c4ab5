// The game: its design, the countdown, the hole cycle and hitting a mub.
#include "game/game.h"

#include "app/changescreen.h"
#include "app/globals.h"
#include "app/program.h"

namespace thwonk {

namespace {

// The image of each hole state, 0 to 4.
const char* const holeImages[] = {"nmub", "bmub", "gmub", "rmub", "omub"};

} // namespace

int pointsOf(std::int16_t holestate)
{
    static const int points[] = {0, 3, 5, 7, 10};
    return holestate >= 0 && holestate <= 4 ? points[holestate] : 0;
}

Game::Game(Program& program) : Screen(program, ScreenId::Game, QStringLiteral("Thwonk"), WindowKind::maximised)
{
    for (int i = 0; i < 9; ++i) {
        const int r = i / 3, c = i % 3;
        Shape1[i] = new Shape(this, {64 + 208 * c, 136 + 152 * r, 129, 25}, 0x000040C0);
        mub[i] = picture(80 + 208 * c, 32 + 152 * r, QStringLiteral("nmub"));
        const auto hole = static_cast<std::int16_t>(i);
        onClick(mub[i], [this, hole] { mub_Click(hole); });
    }
    const LabelStyle heading{.face = QStringLiteral("BahamasHeavy"), .points = 26.25, .colour = 0x0000FFFF,
                             .opaque = false, .align = Qt::AlignLeft, .wrap = false};
    const LabelStyle digits{.face = QStringLiteral("LiquidCrystal"), .points = 21.75, .colour = 0x000000FF,
                            .opaque = false, .align = Qt::AlignLeft, .wrap = false};
    Label1 = label({664, 24, 129, 41}, heading, QStringLiteral("SCORE:"));
    scorelabel = label({664, 64, 129, 33}, digits, QStringLiteral("0"));
    Label2 = label({664, 152, 129, 41}, heading, QStringLiteral("TIME:"));
    timerlabel = label({664, 192, 129, 33}, digits, QStringLiteral("125"));
    Picture2 = picture(704, 272, QStringLiteral("logo90"));
    Picture1 = picture(0, 480, QStringLiteral("banner"));
    quit = picture(520, 504, QStringLiteral("q1"));
    onClick(quit, [this] { quit_Click(); });

    TimerTimer = timer(1000, [this] { TimerTimer_Timer(); });
    for (int i = 0; i < 9; ++i) {
        const auto hole = static_cast<std::int16_t>(i);
        bt[i] = timer(5000, [this, hole] { bt_Timer(hole); });
    }
}

void Game::Load()
{
    holestate.fill(0);
    timeleft = 125;
    score = 0;
}

void Game::TimerTimer_Timer()
{
    timeleft = static_cast<std::int16_t>(timeleft - 1);
    timerlabel->setCaption(QString::number(timeleft));
    if (timeleft == 0)
        changescreen(*this, ScreenId::gameover);
}

void Game::bt_Timer(std::int16_t i)
{
    if (holestate[i] == 0) {
        const std::int16_t c = colourOf(program().draw());
        // Only the largest draw gives 5, which shows no mub: the hole stays empty for an up period.
        if (c >= 1 && c <= 4) {
            mub[i]->setPicture(program().pictures().take(QString::fromLatin1(holeImages[c])));
            holestate[i] = c;
        }
        newtime1(i);
    } else {
        mub[i]->setPicture(program().pictures().take(QStringLiteral("nmub")));
        holestate[i] = 0;
        newtime2(i);
    }
}

void Game::newtime1(std::int16_t num) { bt[num]->setInterval(upPeriodOf(program().draw())); }

void Game::newtime2(std::int16_t num) { bt[num]->setInterval(emptyPeriodOf(program().draw())); }

void Game::mub_Click(std::int16_t i)
{
    if (holestate[i] == 0)
        return;
    // At most 1809 mubs of 10 points fit in a game, far inside 16 bits.
    score = static_cast<std::int16_t>(score + pointsOf(holestate[i]));
    scorelabel->setCaption(QString::number(score));
    mub[i]->setPicture(program().pictures().take(QStringLiteral("nmub")));
    holestate[i] = 0;
    // The hole's timer runs on: the next mub comes when the up period ends.
}

void Game::quit_Click() { changescreen(*this, ScreenId::menu, {quit, "q2", nullptr}); }

} // namespace thwonk
