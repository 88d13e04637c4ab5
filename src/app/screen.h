// A screen: one top-level window built from its design, with the handlers of its controls.
#pragma once

#include "app/controls.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace thwonk {

class Program;

// Every screen that the program shows. The picture and tune stores, never shown, are plain
// objects that live as long as the program.
enum class ScreenId { splash, menu, Game, gameover, HighScores, musicmenu, help, ad };

// How a screen's window sits on the desktop.
enum class WindowKind {
    maximised,     // borderless, maximised, with a taskbar entry
    fixed,         // borderless at a fixed place and size, with a taskbar entry
    fixedNoTaskbar // borderless at a fixed place and size, without a taskbar entry
};

class Screen : public QWidget {
    Q_OBJECT
public:
    Screen(Program& program, ScreenId id, const QString& caption, WindowKind kind, const QRect& placed = {});

    ScreenId id() const { return id_; }
    WindowKind kind() const { return kind_; }
    const QRect& placed() const { return placed_; }
    bool isLoaded() const { return loaded_; }
    Program& program() const { return program_; }

    // The Load and Activate handlers; a screen overrides those it has.
    virtual void Load() {}
    virtual void Activate() {}

protected:
    // Design helpers, in pixels from the window's top left.
    PictureBox* picture(int left, int top, const QString& designImage);
    Label* label(const QRect& design, const LabelStyle& style, const QString& caption = {});
    Timer* timer(int intervalMs, std::function<void()> handler);
    void onClick(Clickable* control, std::function<void()> handler);

    // The window system asks to close the window: the program ends at once.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class Program;
    void startTimers();
    void stopTimers();

    Program& program_;
    ScreenId id_;
    WindowKind kind_;
    QRect placed_;
    bool loaded_ = true;
    std::vector<Timer*> timers_;
};

} // namespace thwonk
