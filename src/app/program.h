// The program: its screens with their load, show, hide and unload, the stores, the seams to the
// platform, and the one place where handlers are run and their failures stop the program.
#pragma once

#include "app/platform.h"
#include "app/screen.h"
#include "media/stores.h"

#include <QPointer>

#include <array>
#include <functional>
#include <map>

namespace thwonk {

class Program {
public:
    // Builds a screen from its design; the real one is makeScreen.
    using Factory = std::function<Screen*(Program&, ScreenId)>;

    // The tunes are read from the first of musicPlaces that exists.
    Program(const Platform& platform, const QStringList& musicPlaces, Factory factory);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Program start: the start-up screen is loaded and shown.
    void start();

    // A screen not loaded is built from its design, hidden, its timers started, then its Load
    // handler runs; a loaded screen is left as it is.
    Screen& load(ScreenId id);
    // The screen if it is loaded, else null.
    Screen* loaded(ScreenId id) const;
    // Makes the screen visible and active, then runs its Activate handler.
    void show(ScreenId id);
    void hide(Screen& screen);
    // Destroys the window with its controls and timers; none of its handlers runs again.
    void unload(Screen& screen);
    // The program ends at once: no further handler runs.
    void end(int status);

    // Runs the handler of an event that a screen's control delivered. Nothing runs once the
    // program is ending, during the start-up's pause, or for a screen that was unloaded; a
    // failure that the handler does not catch stops the program after a message.
    void run(Screen* owner, const std::function<void()>& handler);

    // Blocks the program for ms milliseconds; no handler of the program runs meanwhile.
    void pause(int ms);

    // Reseeds the generator from the time of day, then draws r in [0, 1).
    float draw();

    PictureStore& pictures() { return pictures_; }
    TuneStore& music() { return music_; }
    AudioDevice& audio() { return platform_.audio; }
    QuestionBox& question() { return platform_.question; }
    // A design picture of a screen (banner, logo, headings, buttons' normal images), decoded once.
    const QPixmap& designPicture(const QString& name);

    bool ending() const { return ending_; }

private:
    void fail(const QString& message);

    Platform platform_;
    Factory factory_;
    PictureStore pictures_;
    TuneStore music_;
    std::map<QString, QPixmap> designPictures_;
    std::map<ScreenId, QPointer<Screen>> screens_;
    bool ending_ = false;
    bool holding_ = false;
};

} // namespace thwonk
