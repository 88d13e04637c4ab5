// Reads the real X screen for the end-to-end runs: plays a game by sight, and checks a shown score.
//
//   e2e_eye play          waits for the game screen, clicks each mub as it comes up, and when the
//                         game screen is gone prints "points P", "seen B G R O" and "clicks C"
//   e2e_eye score N       exits 0 when the game-over screen on view shows the score N as the
//                         program draws it (an offscreen game-over screen is the reference)
#include "fakes.h"
#include "scores/gameover.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <array>
#include <cstdio>

namespace {

using namespace thwonk;

struct MubColour {
    QRgb body;
    int points;
};
// The body colours of bmub, gmub, rmub and omub and what a hit on each is worth.
const std::array<MubColour, 4> mubColours{{
    {qRgb(132, 0, 255), 3},
    {qRgb(0, 255, 0), 5},
    {qRgb(255, 0, 0), 7},
    {qRgb(255, 132, 66), 10},
}};
const QRgb barColour = qRgb(192, 64, 0);

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where hole i's image has its centre, a body-colour pixel of every mub.
QPoint holeCentre(int i) { return {80 + 208 * (i % 3) + 1 + 50, 32 + 152 * (i / 3) + 1 + 50}; }

// The mub colour 0..3 that hole i shows, or -1 for an empty hole or anything else.
int mubAt(const QImage& screen, int i)
{
    const QRgb seen = screen.pixel(holeCentre(i)) & 0xFFFFFF;
    for (std::size_t c = 0; c < mubColours.size(); ++c) {
        if (seen == (mubColours[c].body & 0xFFFFFF))
            return static_cast<int>(c);
    }
    return -1;
}

// The game screen is on view while the bars under its holes are.
bool gameOnView(const QImage& screen)
{
    int bars = 0;
    for (int i = 0; i < 9; ++i) {
        const QPoint centre(64 + 208 * (i % 3) + 64, 136 + 152 * (i / 3) + 12);
        bars += (screen.pixel(centre) & 0xFFFFFF) == (barColour & 0xFFFFFF);
    }
    return bars == 9;
}

// Moves the pointer and clicks the left button through the X server's test extension, with the
// short gaps of a hand's click that a window manager's pointer grab needs: a click takes about
// 25 ms, where starting xdotool for each takes about 100 ms.
void clickAt(const QPoint& at)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto send = [connection](std::uint8_t type, std::uint8_t detail, xcb_window_t window, const QPoint& place) {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, window, static_cast<std::int16_t>(place.x()),
                            static_cast<std::int16_t>(place.y()), 0);
        // Waits until the server has taken the event.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        QThread::msleep(12);
    };
    send(XCB_MOTION_NOTIFY, 0, root, at);
    send(XCB_BUTTON_PRESS, 1, XCB_NONE, {});
    send(XCB_BUTTON_RELEASE, 1, XCB_NONE, {});
}

int play()
{
    QElapsedTimer waited;
    waited.start();
    QImage screen = grabScreen();
    while (!gameOnView(screen)) {
        if (waited.elapsed() > 20000) {
            std::puts("no game screen on view");
            return 1;
        }
        QThread::msleep(50);
        screen = grabScreen();
    }
    // A mub is clicked in the first grab that shows it: it has then been up for at most one grab
    // interval plus the clicks, far less than the shortest up period (600 ms), so the click always
    // hits it. In
    // the game's last second no mub is clicked, so that no click can come after the end.
    QElapsedTimer game;
    game.start();
    std::array<int, 9> before;
    before.fill(-1);
    std::array<int, 4> seen{};
    int points = 0, clicks = 0;
    while (gameOnView(screen)) {
        for (int i = 0; i < 9; ++i) {
            const int now = mubAt(screen, i);
            if (now >= 0 && now != before[i]) {
                ++seen[now];
                if (game.elapsed() < 124000) {
                    points += mubColours[now].points;
                    ++clicks;
                    clickAt(holeCentre(i));
                }
            }
            before[i] = now;
        }
        QThread::msleep(50);
        screen = grabScreen();
    }
    std::printf("points %d\nseen %d %d %d %d\nclicks %d\n", points, seen[0], seen[1], seen[2], seen[3], clicks);
    return 0;
}

int checkScore(int shown)
{
    // The reference: the program's own game-over screen, drawn offscreen with the same fonts.
    installFaceSubstitutes();
    testing::TestProgram reference;
    // Loaded but never shown, so that it covers nothing on the real screen.
    auto& gameover = static_cast<GameOver&>(reference.program->load(ScreenId::gameover));
    gameover.resize(800, 600);
    const QRect place = gameover.scorelabel->geometry();
    auto region = [&](int score) {
        gameover.scorelabel->setCaption(QString::number(score));
        return gameover.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(place);
    };
    const QImage expected = region(shown);
    if (region(shown + 1) == expected) {
        std::printf("the score label draws %d and %d alike\n", shown, shown + 1);
        return 1;
    }
    const QImage real = grabScreen().copy(place);
    if (real != expected) {
        // Which score is on view, if any near the one expected.
        for (int other = std::max(0, shown - 500); other <= shown + 500; ++other) {
            if (region(other) == real) {
                std::printf("the game-over screen shows %d, not %d\n", other, shown);
                return 1;
            }
        }
        std::printf("the game-over screen shows no score near %d\n", shown);
        return 1;
    }
    std::printf("the game-over screen shows %d\n", shown);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args[1] == QLatin1String("play"))
        return play();
    if (args.size() == 3 && args[1] == QLatin1String("score"))
        return checkScore(args[2].toInt());
    std::fputs("usage: e2e_eye play | e2e_eye score N\n", stderr);
    return 2;
}
