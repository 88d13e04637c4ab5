// The parts every screen shares: its window, its design helpers and its handlers' wiring.
#include "app/screen.h"

#include "app/program.h"

#include <QCloseEvent>

namespace thwonk {

Screen::Screen(Program& program, ScreenId id, const QString& caption, WindowKind kind, const QRect& placed)
    : QWidget(nullptr), program_(program), id_(id), kind_(kind), placed_(placed)
{
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
    if (kind == WindowKind::fixedNoTaskbar)
        flags = Qt::Tool | Qt::FramelessWindowHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    if (kind == WindowKind::maximised) {
        resize(800, 600);
    } else {
        setGeometry(placed);
        setFixedSize(placed.size());
    }
}

PictureBox* Screen::picture(int left, int top, const QString& designImage)
{
    return new PictureBox(this, left, top, program_.designPicture(designImage));
}

Label* Screen::label(const QRect& design, const LabelStyle& style, const QString& caption)
{
    return new Label(this, design, style, caption);
}

Timer* Screen::timer(int intervalMs, std::function<void()> handler)
{
    auto* t = new Timer(this, intervalMs);
    connect(t, &Timer::tick, this, [this, handler = std::move(handler)] { program_.run(this, handler); });
    timers_.push_back(t);
    return t;
}

void Screen::onClick(Clickable* control, std::function<void()> handler)
{
    connect(control, &Clickable::clicked, this, [this, handler = std::move(handler)] { program_.run(this, handler); });
}

void Screen::closeEvent(QCloseEvent* event)
{
    event->ignore();
    program_.end(0);
}

void Screen::startTimers()
{
    for (Timer* t : timers_)
        t->start();
}

void Screen::stopTimers()
{
    for (Timer* t : timers_) {
        t->stop();
        delete t;
    }
    timers_.clear();
}

} // namespace thwonk
