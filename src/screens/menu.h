// The main menu: five picture buttons leading to the game, the high scores, the music menu, the
// help screen and the exit screen.
#pragma once

#include "app/screen.h"

namespace thwonk {

class Menu final : public Screen {
    Q_OBJECT
public:
    explicit Menu(Program& program);

    PictureBox* Picture1; // the title banner
    PictureBox* newgame;
    PictureBox* high;
    PictureBox* music;
    PictureBox* helpbutt;
    PictureBox* quit;
};

} // namespace thwonk
