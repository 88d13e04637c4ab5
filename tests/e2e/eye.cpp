// Reads the real X screen for the end-to-end runs: plays a game by sight, checks a shown score and
// a window's title bar.
//
//   e2e_eye play          waits for the game screen, clicks each mub as it comes up, reads which
//                         clicks the game's score label counts, and when the game screen is gone
//                         prints "points P" (the score last shown), "seen B G R O" and
//                         "clicks C", then how late the clicks came
//   e2e_eye score N       exits 0 when the game-over screen on view shows the score N as the
//                         program draws it (an offscreen game-over screen is the reference)
//   e2e_eye title W T     exits 0 when the window manager shows the whole title T in the title
//                         bar of window W
#include "fakes.h"
#include "game/game.h"
#include "scores/gameover.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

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

// The centre of the bar under hole i.
QPoint barCentre(int i) { return {64 + 208 * (i % 3) + 64, 136 + 152 * (i / 3) + 12}; }

// The game screen is on view while the bars under its holes are.
bool gameOnView(const QImage& screen)
{
    int bars = 0;
    for (int i = 0; i < 9; ++i)
        bars += (screen.pixel(barCentre(i)) & 0xFFFFFF) == (barColour & 0xFFFFFF);
    return bars == 9;
}

// The screen as far as these places of it go, the rest black: the places are fetched from the X
// server alone, in one round of requests, which on a busy machine takes a small part of the time
// a whole screen's grab takes, so the eye sees a mub soon after it came up.
QImage grabPlaces(const std::vector<QRect>& places)
{
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QImage screen(root->width_in_pixels, root->height_in_pixels, QImage::Format_RGB32);
    screen.fill(Qt::black);
    std::vector<xcb_get_image_cookie_t> asked;
    for (const QRect& place : places) {
        asked.push_back(xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root->root, static_cast<std::int16_t>(place.x()),
                                      static_cast<std::int16_t>(place.y()), static_cast<std::uint16_t>(place.width()),
                                      static_cast<std::uint16_t>(place.height()), ~0u));
    }
    for (std::size_t k = 0; k < places.size(); ++k) {
        auto* image = xcb_get_image_reply(connection, asked[k], nullptr);
        const QRect& place = places[k];
        // 24-bit colour in 32-bit pixels, as the end-to-end runs' Xvfb screen has it.
        if (image && xcb_get_image_data_length(image) == place.width() * place.height() * 4) {
            const std::uint8_t* data = xcb_get_image_data(image);
            for (int y = 0; y < place.height(); ++y) {
                for (int x = 0; x < place.width(); ++x) {
                    std::uint32_t pixel;
                    std::memcpy(&pixel, data + (y * place.width() + x) * 4, 4);
                    screen.setPixel(place.x() + x, place.y() + y, 0xFF000000u | pixel);
                }
            }
        }
        free(image);
    }
    return screen;
}

// Moves the pointer and clicks the left button through the X server's test extension. The server
// itself keeps the short gaps of a hand's click (12 ms before the press and before the release),
// so the three events go in one go, and the reply to one query of the pointer comes once the
// server has taken them all. A window manager that grabs the button (openbox, to focus on a click)
// freezes the pointer until it lets the press through, holding the release back: the pointer must
// stay until the release is handled, or it is handled where the next click moved the pointer, and
// the click is lost. Returns false when the button never comes up.
bool clickAt(const QPoint& at)
{
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(at.x()),
                        static_cast<std::int16_t>(at.y()), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, 12, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, 12, XCB_NONE, 0, 0, 0);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto* pointer = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        const bool down = !pointer || (pointer->mask & XCB_BUTTON_MASK_1);
        free(pointer);
        if (!down)
            return true;
        if (waited.elapsed() > 30000)
            return false;
        QThread::msleep(2);
    }
}

// How a label of a screen built offscreen draws a caption: the region of the screen under the
// label, as the real screen shows it from the top left of the display.
QImage captionLooks(QWidget& screen, Label& label, const QString& caption)
{
    label.setCaption(caption);
    return screen.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(label.geometry());
}

// Reads the seconds left from the game screen's time label, by comparing its place on the screen
// with the label drawn offscreen by the program's own game screen, "125" down to "1".
class TimeLabel {
public:
    TimeLabel()
    {
        testing::TestProgram reference;
        // Loaded but never shown, so that it covers nothing on the real screen.
        auto& game = static_cast<Game&>(reference.program->load(ScreenId::Game));
        game.resize(800, 600);
        place_ = game.timerlabel->geometry();
        for (int left = 125; left >= 1; --left)
            looks_.push_back(captionLooks(game, *game.timerlabel, QString::number(left)));
    }

    QRect place() const { return place_; }

    // The seconds shown, or 0 when the label shows none of them.
    int read(const QImage& screen) const
    {
        const QImage shown = screen.copy(place_);
        for (std::size_t k = 0; k < looks_.size(); ++k) {
            if (looks_[k] == shown)
                return 125 - static_cast<int>(k);
        }
        return 0;
    }

private:
    QRect place_;
    std::vector<QImage> looks_;
};

// Reads the game screen's score label, by comparing its place on the screen with the label drawn
// offscreen by the program's own game screen; each score's looks are drawn once, when first asked.
class ScoreLabel {
public:
    ScoreLabel() : game_(static_cast<Game&>(reference_.program->load(ScreenId::Game)))
    {
        game_.resize(800, 600);
    }

    QRect place() const { return game_.scorelabel->geometry(); }

    bool shows(const QImage& screen, int score)
    {
        auto found = looks_.find(score);
        if (found == looks_.end())
            found = looks_.emplace(score, looks(score)).first;
        return screen.copy(place()) == found->second;
    }

private:
    // Only the label's place is drawn: a whole screen's drawing, for each score, would slow the eye.
    QImage looks(int score)
    {
        game_.scorelabel->setCaption(QString::number(score));
        return game_.grab(place()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Loaded but never shown, so that it covers nothing on the real screen.
    testing::TestProgram reference_;
    Game& game_;
    std::map<int, QImage> looks_;
};

// Which of the clicks not yet seen counted is the game's score label on the screen telling of?
// The label shows `counted` plus the points of some of them, among the most recent `pendingCap`
// (a dozen clicks is seconds of play: no game lags that far behind). The game takes clicks in the
// order they went out, so an uncounted click older than a counted one was taken too late to count;
// of the sets of clicks whose points the label shows, the one that leaves fewest such is taken.
// Returns the indexes into `pending`, in order, of the clicks it now counts, or nullopt when the
// label shows no such score.
constexpr std::size_t pendingCap = 12;
std::optional<std::vector<std::size_t>> countedClicks(ScoreLabel& label, const QImage& screen, int counted,
                                                      const std::vector<int>& pending)
{
    if (label.shows(screen, counted))
        return std::vector<std::size_t>{};
    const std::size_t from = pending.size() > pendingCap ? pending.size() - pendingCap : 0;
    const std::size_t n = pending.size() - from;
    std::map<int, bool> shown; // whether the label shows counted + this sum
    std::optional<unsigned> best;
    int bestPassedOver = 0;
    for (unsigned mask = 1; mask < (1u << n); ++mask) {
        int sum = 0, newest = 0, chosen = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (mask & (1u << k)) {
                sum += pending[from + k];
                newest = static_cast<int>(k);
                ++chosen;
            }
        }
        const int passedOver = newest + 1 - chosen;
        if (best && passedOver >= bestPassedOver)
            continue;
        auto known = shown.find(sum);
        if (known == shown.end())
            known = shown.emplace(sum, label.shows(screen, counted + sum)).first;
        if (known->second) {
            best = mask;
            bestPassedOver = passedOver;
        }
    }
    if (!best)
        return std::nullopt;
    std::vector<std::size_t> clicks;
    for (std::size_t k = 0; k < n; ++k) {
        if (*best & (1u << k))
            clicks.push_back(from + k);
    }
    return clicks;
}

// A mub that a grab shows came up after the grab before it, so when its click goes out it has been
// up for at most the time since that earlier grab, plus the time the game took to draw it. A click
// goes out only while that time is within this bound, which leaves half the shortest up period
// (600 ms) for the click itself, the drawing and the game taking the click. On a loaded machine
// the game may still take a click after its mub went down, rightly without counting it: from
// outside that looks like a lost click, so the game's own score label tells which clicks counted,
// and each of its rises must be the points of clicks that went out. A click lost by the game's
// handler is the screens tests' to catch.
constexpr qint64 clickBound = 300;

int play()
{
    installFaceSubstitutes();
    const TimeLabel time;
    ScoreLabel score;
    QElapsedTimer clock;
    clock.start();
    std::vector<QRect> places{time.place(), score.place()};
    for (int i = 0; i < 9; ++i) {
        places.emplace_back(holeCentre(i), QSize(1, 1));
        places.emplace_back(barCentre(i), QSize(1, 1));
    }
    QImage screen;
    qint64 grabbed = 0, previous = 0;
    auto grab = [&] {
        previous = grabbed;
        grabbed = clock.elapsed();
        screen = grabPlaces(places);
    };
    grab();
    while (!gameOnView(screen)) {
        if (clock.elapsed() > 60000) {
            std::puts("no game screen on view");
            return 1;
        }
        QThread::msleep(50);
        grab();
    }
    // A mub is clicked in the first grab that shows it, while the time label shows 2 or more: the
    // game ends a second after the label shows 1, so no click comes after the end.
    std::array<int, 9> before;
    before.fill(-1);
    std::array<int, 4> seen{};
    int points = 0, clicks = 0, late = 0, grabs = 0, unread = 0, lastRead = 0;
    // The points of the clicks the game is seen to have counted, and those of the clicks not yet.
    int counted = 0, hits = 0, scoreUnread = 0;
    std::array<int, 4> clickedOf{}, countedOf{};
    std::vector<int> pending;
    qint64 worstGrabToClick = 0, worstSincePrevious = 0;
    while (gameOnView(screen)) {
        ++grabs;
        const int left = time.read(screen);
        if (left > 0)
            lastRead = left;
        else
            ++unread;
        if (const auto now = countedClicks(score, screen, counted, pending)) {
            for (const std::size_t k : *now) {
                counted += pending[k];
                for (std::size_t c = 0; c < mubColours.size(); ++c)
                    countedOf[c] += mubColours[c].points == pending[k];
            }
            hits += static_cast<int>(now->size());
            // The game takes clicks in the order they went out: one older than the newest counted
            // was taken too, too late to count, and never will be.
            if (!now->empty())
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(now->back() + 1));
        } else {
            ++scoreUnread;
            // A score that no set of the clicks explains: the game counted points that nobody won.
            int most = 10;
            for (std::size_t k = pending.size() > pendingCap ? pending.size() - pendingCap : 0; k < pending.size(); ++k)
                most += pending[k];
            for (int rise = 1; rise <= most; ++rise) {
                if (score.shows(screen, counted + rise)) {
                    std::printf("the score rose from %d by %d, which no set of the clicks makes\n", counted, rise);
                    return 1;
                }
            }
        }
        for (int i = 0; i < 9; ++i) {
            const int now = mubAt(screen, i);
            if (now >= 0 && now != before[i]) {
                ++seen[now];
                const bool beforeLastSecond = left >= 2;
                if (beforeLastSecond && clock.elapsed() - previous > clickBound) {
                    ++late;
                } else if (beforeLastSecond) {
                    if (!clickAt(holeCentre(i))) {
                        std::puts("the button stayed down after a click");
                        return 1;
                    }
                    const qint64 clicked = clock.elapsed();
                    worstGrabToClick = std::max(worstGrabToClick, clicked - grabbed);
                    worstSincePrevious = std::max(worstSincePrevious, clicked - previous);
                    points += mubColours[now].points;
                    pending.push_back(mubColours[now].points);
                    ++clickedOf[now];
                    ++clicks;
                }
            }
            before[i] = now;
        }
        QThread::msleep(50);
        grab();
    }
    std::printf("points %d\nseen %d %d %d %d\nclicks %d\n", counted, seen[0], seen[1], seen[2], seen[3], clicks);
    std::printf("counted by the game %d of %d clicks, %d of %d points; score label unread in %d grabs\n", hits, clicks,
                counted, points, scoreUnread);
    std::printf("left alone as too late %d\nworst grab to click %lld ms, from the grab before %lld ms\n", late,
                worstGrabToClick, worstSincePrevious);
    std::printf("time label unread in %d of %d grabs, last read %d\n", unread, grabs, lastRead);
    if (lastRead == 0) {
        std::puts("the time label was never read");
        return 1;
    }
    // Clicks the game took too late are few and fall on every colour alike: ten or more clicks on
    // one colour and none of them counted is the game's fault, wherever the clicks were lost.
    for (std::size_t c = 0; c < mubColours.size(); ++c) {
        if (clickedOf[c] >= 10 && countedOf[c] == 0) {
            std::printf("the game counted none of the %d clicks on mubs worth %d\n", clickedOf[c], mubColours[c].points);
            return 1;
        }
    }
    return 0;
}

// Where a window and its frame sit on the screen: the client area, and the frame's widths left,
// right, top and bottom as the window manager publishes them.
struct Framed {
    QRect client;
    std::array<std::uint32_t, 4> frame{};
};

std::optional<Framed> framedWindow(xcb_window_t window)
{
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 18, "_NET_FRAME_EXTENTS"), nullptr);
    auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    auto* place = xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    auto* extents = atom ? xcb_get_property_reply(connection,
                                                  xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
                                                  nullptr)
                         : nullptr;
    std::optional<Framed> framed;
    if (geometry && place && extents && xcb_get_property_value_length(extents) == 16) {
        framed = Framed{QRect(place->dst_x, place->dst_y, geometry->width, geometry->height), {}};
        std::memcpy(framed->frame.data(), xcb_get_property_value(extents), 16);
    }
    free(atom);
    free(geometry);
    free(place);
    free(extents);
    return framed;
}

// The title bar of a framed window on the screen.
QImage titleBar(const QImage& screen, const Framed& window)
{
    const auto [left, right, top, bottom] = window.frame;
    return screen.copy(window.client.x() - static_cast<int>(left), window.client.y() - static_cast<int>(top),
                       window.client.width() + static_cast<int>(left + right), static_cast<int>(top));
}

// The title's text as a title bar shows it, and the row it starts at: the run of columns around
// the bar's middle whose pixels differ from the bar's background (the commonest colour of each
// row), which in a wide bar lies far from the icon at the left and the buttons at the right.
std::pair<QImage, int> titleText(const QImage& bar)
{
    std::vector<bool> inked(static_cast<std::size_t>(bar.width()));
    int top = bar.height(), bottom = -1;
    for (int y = 0; y < bar.height(); ++y) {
        std::map<QRgb, int> counts;
        for (int x = 0; x < bar.width(); ++x)
            ++counts[bar.pixel(x, y)];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        for (int x = 0; x < bar.width(); ++x) {
            if (bar.pixel(x, y) != background) {
                inked[static_cast<std::size_t>(x)] = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Spreads out from the middle over gaps narrower than a few spaces.
    const int gap = 8;
    auto inkWithin = [&](int x, int step) {
        for (int k = 1; k <= gap; ++k) {
            const int at = x + k * step;
            if (at >= 0 && at < bar.width() && inked[static_cast<std::size_t>(at)])
                return at;
        }
        return -1;
    };
    int from = bar.width() / 2, to = from;
    for (int next; (next = inkWithin(from, -1)) >= 0;)
        from = next;
    for (int next; (next = inkWithin(to, 1)) >= 0;)
        to = next;
    if (bottom < 0 || to <= from)
        return {};
    return {bar.copy(from, top, to - from + 1, bottom - top + 1), top};
}

// Exits 0 when the title bar of the given window shows its whole title: the text that a wide
// window of the same title shows in its title bar appears in the given window's bar, pixel for
// pixel. A window manager draws a title too long for its bar cut, with an ellipsis.
int checkTitle(xcb_window_t window, const QString& title)
{
    const auto box = framedWindow(window);
    if (!box) {
        std::printf("window %u has no frame\n", window);
        return 1;
    }
    // A wide window of the same title, made with the X protocol alone: a toolkit's window would
    // bring in its desktop services, whose buffers the leak checker reports at the end.
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t wide = xcb_generate_id(connection);
    const std::uint32_t black = root->black_pixel;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, wide, root->root, 0, 0, 640, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, XCB_CW_BACK_PIXEL, &black);
    const QByteArray name = title.toLatin1();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, wide, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.constData());
    xcb_map_window(connection, wide);
    xcb_flush(connection);
    // The window manager draws a frame's title some time after it has put the frame up, later
    // on a busy machine: the title is waited for until two grabs in a row show the same one. A
    // minute is a ceiling that only a hang reaches.
    QElapsedTimer waited;
    waited.start();
    std::optional<Framed> reference;
    QImage text, previous;
    int top = 0;
    while (text.isNull() || text != previous) {
        if (waited.elapsed() > 60000) {
            std::puts("no title text found in a wide window's title bar");
            return 1;
        }
        QThread::msleep(100);
        previous = text;
        reference = framedWindow(wide);
        if (reference)
            std::tie(text, top) = titleText(titleBar(grabScreen(), *reference));
    }
    xcb_destroy_window(connection, wide);
    xcb_flush(connection);
    if (box->frame[2] != reference->frame[2]) {
        std::puts("the window's title bar is not like a wide window's");
        return 1;
    }
    // The window's own title bar, waited for in the same way: a title drawn cut never shows whole.
    bool whole = false;
    QImage bar;
    for (waited.restart(); !whole && waited.elapsed() <= 10000; QThread::msleep(100)) {
        bar = titleBar(grabScreen(), *box);
        for (int x = 0; !whole && x + text.width() <= bar.width(); ++x)
            whole = bar.copy(x, top, text.width(), text.height()) == text;
    }
    std::printf("the title bar, %d px wide, %s the whole title, %d px wide\n", bar.width(),
                whole ? "shows" : "does not show", text.width());
    return whole ? 0 : 1;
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
    auto region = [&](int score) { return captionLooks(gameover, *gameover.scorelabel, QString::number(score)); };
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
    if (args.size() == 4 && args[1] == QLatin1String("title"))
        return checkTitle(args[2].toUInt(nullptr, 0), args[3]);
    std::fputs("usage: e2e_eye play | e2e_eye score N | e2e_eye title WINDOW TITLE\n", stderr);
    return 2;
}
