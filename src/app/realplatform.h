// The real seams: Qt's question box, the process's end, the start-up's pause, the system clock.
#pragma once

#include "app/platform.h"

namespace thwonk {

class QtQuestionBox final : public QuestionBox {
public:
    int ask(const QString& text, int style, const QString& title) override;
};

class ProcessEnding final : public Ending {
public:
    void endNow(int status) override;
    void stopAfterMessage(const QString& message) override;
};

// Holds the program still while the window system stays answered: windows are drawn and the
// desktop does not see a frozen program, but no input is taken.
class WindowSystemSleeper final : public Sleeper {
public:
    void sleep(int ms) override;
};

class SystemTimeOfDay final : public TimeOfDay {
public:
    std::uint64_t microsecondsSinceMidnight() override;
};

} // namespace thwonk
