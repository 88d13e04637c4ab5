// The music menu: the 17 tune titles, a marker beside the current tune, and switching tunes.
#pragma once

#include "app/screen.h"

#include <array>
#include <cstdint>

namespace thwonk {

class MusicMenu final : public Screen {
    Q_OBJECT
public:
    static constexpr int tunes = 17;

    explicit MusicMenu(Program& program);

    // Puts the marker beside the current tune.
    void Activate() override;
    // A click on title i: that tune replaces the current one.
    void Label1_Click(std::int16_t i);
    void done_Click();

    PictureBox* Picture1; // the title banner
    PictureBox* Picture2; // the heading MUSIC
    std::array<Label*, tunes> Label1{}; // the titles
    std::array<Label*, tunes> mlabel{}; // the markers
    PictureBox* done;
};

// The title of each tune, as the menu shows it.
extern const std::array<const char*, MusicMenu::tunes> tuneTitles;

} // namespace thwonk
