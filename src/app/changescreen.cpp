// The screen change.
#include "app/changescreen.h"

#include "app/program.h"

namespace thwonk {

namespace {

template <typename Step>
void step(bool ignoreFailures, Step&& body)
{
    if (!ignoreFailures) {
        body();
        return;
    }
    try {
        body();
    } catch (...) {
        // The start-up goes on with its next step whatever failed.
    }
}

} // namespace

void changescreen(Screen& current, ScreenId next, const Change& how)
{
    Program& program = current.program();
    const bool ignore = how.ignoreFailures;
    if (how.button && how.pressed)
        step(ignore, [&] { how.button->setPicture(program.pictures().take(QString::fromLatin1(how.pressed))); });
    step(ignore, [&] { program.load(next); });
    if (how.pauseMs > 0)
        step(ignore, [&] { program.pause(how.pauseMs); });
    step(ignore, [&] { program.show(next); });
    if (how.button && how.normal)
        step(ignore, [&] { how.button->setPicture(program.pictures().take(QString::fromLatin1(how.normal))); });
    step(ignore, [&] { program.hide(current); });
    step(ignore, [&] { program.unload(current); });
}

} // namespace thwonk
