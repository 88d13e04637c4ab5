// The help screen's design; Done returns to the main menu.
#include "screens/help.h"

#include "app/changescreen.h"

namespace thwonk {

Help::Help(Program& program) : Screen(program, ScreenId::help, QStringLiteral("Thwonk - Help"), WindowKind::maximised)
{
    Picture1 = picture(192, 16, QStringLiteral("banner"));
    Picture2 = picture(336, 80, QStringLiteral("e1"));

    // One style serves all eight labels. Only its alignment changes between calls: labels 0 to 5
    // are made while it is centred, label 6 right-aligned and label 7 left-aligned, so moving a
    // label call past a change of alignment changes how that label lines up.
    LabelStyle style{.face = QStringLiteral("Playwright"), .points = 15.75, .colour = 0x0080C0FF,
                     .background = 0x00000000, .align = Qt::AlignHCenter};
    const QString rules = QStringLiteral(
        "This is Thwonk.  This game is kind of based on the game that you see in the arcades where little "
        "things pop up and you hit them with a mallet.  In this different coloured Mub's appear and you "
        "have to click your mouse on as many as possible.  You get different points for different colours.");
    // The labels stack in one column at x 72. Single-line labels are 32 apart (256, 288, 320,
    // 352), and the taller ones leave more room below them.
    labels[0] = label({72, 152, 665, 97}, style, rules);
    labels[1] = label({72, 256, 665, 25}, style, QStringLiteral("You get 10 points for a brown mub"));
    labels[2] = label({72, 288, 665, 25}, style, QStringLiteral("7 points for a Red mub"));
    labels[3] = label({72, 320, 665, 25}, style, QStringLiteral("5 points for a green mub"));
    labels[4] = label({72, 352, 665, 25}, style, QStringLiteral("and 3 points for a blue mub."));
    labels[5] = label({72, 384, 665, 49}, style,
                      QStringLiteral("If you don't like the music that is being played there is a choice of 17 "
                                     "different tunes to choose from in the Music Menu."));
    style.align = Qt::AlignRight;
    // Its box ends at x 561 (72 + 489), just left of the address at 568. Right alignment therefore
    // puts the sentence's end beside the address.
    labels[6] = label({72, 440, 489, 49}, style,
                      QStringLiteral("Tell Korvane Software what you think at hello@korvane.example or write to us at"));
    style.align = Qt::AlignLeft;
    labels[7] = label({568, 440, 169, 105}, style,
                      QStringLiteral("PO Box 42\nQuarry Lane\nLittle Mudford\nMF4 2QT"));

    donebutt = picture(0, 504, QStringLiteral("d1"));
    // As with the main menu's buttons, Done hands changescreen its pressed look "d2" and the look
    // "d1" to take back.
    onClick(donebutt, [this] { changescreen(*this, ScreenId::menu, {donebutt, "d2", "d1"}); });
}

} // namespace thwonk
