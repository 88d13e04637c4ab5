// The game-over screen: the final score, whether it enters the top ten, and the name box.
#pragma once

#include "app/screen.h"

#include <cstdint>

namespace thwonk {

class GameOver final : public Screen {
    Q_OBJECT
public:
    explicit GameOver(Program& program);

    // Reads the table and finds the new score's place.
    void Activate() override;
    // Saves a new high score, then shows the high scores.
    void donebutt_Click();

    // The place 0..9 the score takes, or -1 when it takes none.
    std::int16_t newpos = -1;

    PictureBox* Picture1; // the title banner
    Label* Label1;        // "GAME OVER"
    Label* Label2;        // "Your Score Was:"
    Label* scorelabel;
    Label* scoremess;
    Label* enterlabel;
    TextBox* namebox;
    PictureBox* donebutt;
};

} // namespace thwonk
