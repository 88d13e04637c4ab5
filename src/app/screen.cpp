// The parts every screen shares: its window, its design helpers and its handlers' wiring.
#include "app/screen.h"

#include "app/program.h"

#include <QCloseEvent>
#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace thwonk {

namespace {

// Asks the window manager to list the window on no taskbar and no pager. A tool window alone is
// not enough for a taskbar that reads only the window's state. On X11 the state goes on the window
// before it is first mapped, where Qt keeps it; other window systems are left as they are.
void keepOffTaskbar([[maybe_unused]] QWidget& window)
{
#if QT_CONFIG(xcb)
    // The offscreen platform answers as X11 too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    auto atom = [connection](const char* name) {
        const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return found;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip[] = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), state,
                        XCB_ATOM_ATOM, 32, 2, skip);
    xcb_flush(connection);
#endif
}

} // namespace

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
    if (kind == WindowKind::fixedNoTaskbar)
        keepOffTaskbar(*this);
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
