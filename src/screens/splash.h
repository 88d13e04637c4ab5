// The start-up screen: banner and maker logo while the start sound plays, then the main menu.
#pragma once

#include "app/screen.h"

namespace thwonk {

class Splash final : public Screen {
    Q_OBJECT
public:
    explicit Splash(Program& program);
    void Activate() override;

    PictureBox* Picture2; // the title banner
    PictureBox* Picture1; // the maker logo
};

} // namespace thwonk
