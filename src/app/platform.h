// The seams between the program and its platform: each side effect behind one small interface, so
// a test can answer or observe it. main builds the real ones.
#pragma once

#include "media/random.h"
#include "media/stores.h"

#include <QString>

#include <cstdint>

namespace thwonk {

// The modal question box: returns 6 for Yes and 7 for No.
class QuestionBox {
public:
    virtual ~QuestionBox() = default;
    virtual int ask(const QString& text, int style, const QString& title) = 0;
};

// How the program ends: at once (Done on the exit screen), or after a message for a failure that
// nothing catches.
class Ending {
public:
    virtual ~Ending() = default;
    virtual void endNow(int status) = 0;
    virtual void stopAfterMessage(const QString& message) = 0;
};

// A blocking pause of the user-interface thread.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(int ms) = 0;
};

// The time of day, fractions of a second included, that reseeds the generator.
class TimeOfDay {
public:
    virtual ~TimeOfDay() = default;
    virtual std::uint64_t microsecondsSinceMidnight() = 0;
};

struct Platform {
    AudioDevice& audio;
    QuestionBox& question;
    Ending& ending;
    Sleeper& sleeper;
    TimeOfDay& clock;
    RandomSource& random;
};

} // namespace thwonk
