// The high-scores screen: the ten entries of the score file, Done and Reset.
#pragma once

#include "app/screen.h"

#include <array>

namespace thwonk {

class HighScores final : public Screen {
    Q_OBJECT
public:
    explicit HighScores(Program& program);

    void Activate() override;
    // Fills the twenty labels from the score file.
    void fillscores();
    void done_Click();
    // After a Yes, overwrites all ten entries with the reset record.
    void reset_Click();

    PictureBox* Picture1; // the title banner
    PictureBox* Picture2; // the heading HIGH SCORES
    std::array<Label*, 10> scname{};
    std::array<Label*, 10> scscore{};
    PictureBox* done;
    PictureBox* reset;
};

} // namespace thwonk
