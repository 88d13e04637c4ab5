// The game screen: nine holes with their timers, the score, and the 125-second countdown.
#pragma once

#include "app/screen.h"

#include <array>
#include <cstdint>

namespace thwonk {

class Game final : public Screen {
    Q_OBJECT
public:
    explicit Game(Program& program);

    // The start of a game.
    void Load() override;

    // The countdown's tick, every second: at 0 the game is over.
    void TimerTimer_Timer();
    // Hole i's timer: a mub comes up in an empty hole, or the mub goes down.
    void bt_Timer(std::int16_t i);
    // A click on hole i: a mub there scores its points and goes down at once.
    void mub_Click(std::int16_t i);
    // Quit: the game is dropped and the main menu comes back.
    void quit_Click();

    // Draw an up period (newtime1) or an empty period (newtime2) and make it hole num's interval.
    void newtime1(std::int16_t num);
    void newtime2(std::int16_t num);

    // 0 for an empty hole; 1..4 for a mub of the colour of bmub, gmub, rmub, omub.
    std::array<std::int16_t, 9> holestate{};
    std::int16_t timeleft = 0;

    std::array<PictureBox*, 9> mub{};
    std::array<Shape*, 9> Shape1{};
    std::array<Timer*, 9> bt{};
    Timer* TimerTimer;
    Label* Label1;     // "SCORE:"
    Label* scorelabel;
    Label* Label2;     // "TIME:"
    Label* timerlabel;
    PictureBox* Picture2; // the maker logo, turned
    PictureBox* Picture1; // the title banner
    PictureBox* quit;
};

// Points of a mub by its hole state 1..4; 0 for an empty hole.
int pointsOf(std::int16_t holestate);

} // namespace thwonk
