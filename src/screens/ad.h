// The exit screen: stops the tune, plays the exit sound, advertises, and ends the program.
#pragma once

#include "app/screen.h"

namespace thwonk {

class Ad final : public Screen {
    Q_OBJECT
public:
    explicit Ad(Program& program);
    void Activate() override;

    Label* Label1; // the slogan
    Label* Label2; // the advertised site's address
    Label* Label3; // the invitation to visit the maker
    Label* Label4; // the maker's address
    PictureBox* done;
};

} // namespace thwonk
