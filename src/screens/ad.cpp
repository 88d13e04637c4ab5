// The exit screen's design, its activation and Done.
#include "screens/ad.h"

#include "app/globals.h"
#include "app/program.h"

namespace thwonk {

namespace {

LabelStyle oneLine(const char* face, double points, std::uint32_t colour)
{
    return {.face = QString::fromLatin1(face), .points = points, .colour = colour, .background = 0x00000000,
            .align = Qt::AlignLeft, .wrap = false, .autosize = true};
}

} // namespace

Ad::Ad(Program& program)
    : Screen(program, ScreenId::ad, QStringLiteral("Thwonk"), WindowKind::fixedNoTaskbar, QRect(51, 80, 615, 397))
{
    Label1 = label({8, 8, 597, 24}, oneLine("Trek", 20.25, 0x000080FF),
                   QStringLiteral("Come to Drelm's, Drelm's is Fun, Come Right Now, Don't Walk, RUN!!!"));
    Label2 = label({136, 40, 333, 41}, oneLine("Arial Black", 21.75, 0x0000FFFF), QStringLiteral("www.drelms.example"));
    Label3 = label({56, 136, 509, 39}, oneLine("Adamsky SF", 24, 0x000000FF),
                   QStringLiteral("Or Visit Korvane Software Online at"));
    Label4 = label({104, 192, 421, 38}, oneLine("Arial Black", 20.25, 0x0000FF00), QStringLiteral("www.korvane.example"));
    done = picture(232, 328, QStringLiteral("d1"));
    onClick(done, [this] {
        done->setPicture(this->program().pictures().take(QStringLiteral("d2")));
        this->program().end(0);
    });
}

void Ad::Activate()
{
    Program& program = this->program();
    // A tune that cannot be stopped is a failure the program stops on.
    program.music().closetune(curtune);
    try {
        program.audio().playClip(Clip::exit);
    } catch (...) {
        // Without sound the screen stays, silent, and Done still works.
    }
}

} // namespace thwonk
