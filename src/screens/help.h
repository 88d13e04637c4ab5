// The help screen: the rules, the points of each mub colour, and the maker's contact data.
#pragma once

#include "app/screen.h"

#include <array>

namespace thwonk {

class Help final : public Screen {
    Q_OBJECT
public:
    explicit Help(Program& program);

    PictureBox* Picture1; // the title banner
    PictureBox* Picture2; // the heading HELP
    std::array<Label*, 8> labels; // Label1 .. Label8
    PictureBox* donebutt;
};

} // namespace thwonk
