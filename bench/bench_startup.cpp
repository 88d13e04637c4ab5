// Measures the time from exec to the first painted picture of the start-up window, against a bare
// Qt frameless window of the same size and place, interleaved in one run on a private Xvfb display
// with openbox. The program is started twice a round: with the sound device this machine has (often
// none), and with SDL's disk driver as a device that opens, so that the soundfont is loaded too.
// Not a test. Usage: bench_startup path/to/thwonk [rounds]
//
// The start-up window is taken as painted when the brightest pixel of its title banner shows on
// the screen; the bare window fills itself with that pixel's colour, so both are seen the same way.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The start-up window's place and size, and its banner's place in it (inside a 1-pixel frame).
constexpr int windowLeft = 78, windowTop = 96, windowWidth = 452, windowHeight = 227;
constexpr int bannerLeft = 24 + 1, bannerTop = 24 + 1;

using Clock = std::chrono::steady_clock;

int bareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(QString::fromLatin1(argv[2])));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setGeometry(windowLeft, windowTop, windowWidth, windowHeight);
    window.show();
    return QApplication::exec();
}

pid_t spawn(const std::vector<std::string>& command, bool quiet, bool withDevice = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (withDevice) {
            ::setenv("SDL_AUDIODRIVER", "disk", 1);
            ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        }
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> args;
        for (const std::string& word : command)
            args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::_Exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// One pixel of the root window, as 0xRRGGBB.
std::uint32_t pixel(xcb_connection_t* x, xcb_window_t root, int left, int top)
{
    xcb_get_image_reply_t* reply =
        xcb_get_image_reply(x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, std::int16_t(left), std::int16_t(top), 1, 1, ~0u), nullptr);
    std::uint32_t value = 0;
    if (reply && xcb_get_image_data_length(reply) >= 4)
        std::memcpy(&value, xcb_get_image_data(reply), 4);
    std::free(reply);
    return value & 0xffffff;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/thwonk [rounds]\n", argv[0]);
        return 2;
    }
    // Both are started from a scratch folder of their own, so their paths are made absolute.
    char* resolved = ::realpath(argv[1], nullptr);
    if (!resolved) {
        std::fprintf(stderr, "no program %s\n", argv[1]);
        return 2;
    }
    const std::string program = resolved, self = "/proc/self/exe";
    std::free(resolved);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 12;

    const QImage banner(QStringLiteral(THWONK_SOURCE_DIR "/assets/pictures/banner.bmp"));
    if (banner.isNull()) {
        std::fprintf(stderr, "cannot read the banner picture\n");
        return 2;
    }
    QPoint brightest;
    int most = -1;
    for (int y = 0; y < banner.height(); ++y)
        for (int x = 0; x < banner.width(); ++x) {
            const QColor c = banner.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > most) {
                most = c.red() + c.green() + c.blue();
                brightest = {x, y};
            }
        }
    const std::uint32_t colour = banner.pixel(brightest) & 0xffffff;
    const int left = windowLeft + bannerLeft + brightest.x(), top = windowTop + bannerTop + brightest.y();
    char colourName[16];
    std::snprintf(colourName, sizeof colourName, "#%06x", colour);

    // A private display with a window manager, as a player's desktop has.
    int displayPipe[2];
    if (::pipe(displayPipe) != 0)
        return 2;
    const pid_t server = spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"}, true);
    ::close(displayPipe[1]);
    char number[16] = {};
    const ssize_t got = ::read(displayPipe[0], number, sizeof number - 1);
    ::close(displayPipe[0]);
    if (got <= 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    const std::string display = ":" + std::string(number, std::strcspn(number, "\n"));
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t manager = spawn({"openbox"}, true);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    xcb_connection_t* x = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "cannot reach %s\n", display.c_str());
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;

    char scratch[] = "/tmp/bench_startup.XXXXXX";
    if (!::mkdtemp(scratch) || ::chdir(scratch) != 0)
        return 2;

    // Time from exec to the colour at the banner's brightest pixel; -1 if it never came.
    const auto measure = [&](const std::vector<std::string>& command, bool withDevice) {
        while (pixel(x, root, left, top) == colour)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto began = Clock::now();
        const pid_t pid = spawn(command, true, withDevice);
        double seen = -1;
        while (Clock::now() - began < std::chrono::seconds(30)) {
            if (pixel(x, root, left, top) == colour) {
                seen = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        stop(pid);
        return seen;
    };

    std::printf("display %s; banner pixel %s at (%d, %d); %d rounds\n", display.c_str(), colourName, left, top, rounds);
    // Each round starts the three in another order, so that none always meets a warmer cache.
    const char* names[] = {"thwonk", "thwonk with a device", "bare Qt window"};
    std::vector<double> times[3];
    bool painted = true;
    for (int round = 0; round < rounds && painted; ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            const int which = (round + turn) % 3;
            const double ms = which == 2 ? measure({self, "--bare", colourName}, false) : measure({program}, which == 1);
            if (ms < 0) {
                std::fprintf(stderr, "%s: nothing painted within 30 s\n", names[which]);
                painted = false;
                break;
            }
            times[which].push_back(ms);
        }
        if (painted)
            std::printf("round %2d: thwonk %6.1f ms, with a device %6.1f ms, bare window %6.1f ms\n", round + 1,
                        times[0].back(), times[1].back(), times[2].back());
    }
    if (painted) {
        const double bare = median(times[2]);
        std::printf("median from exec to the first painted picture:\n");
        for (int which = 0; which < 3; ++which)
            std::printf("  %-22s %6.1f ms, %.2f times the bare window\n", names[which], median(times[which]),
                        median(times[which]) / bare);
    }

    xcb_disconnect(x);
    ::rmdir(scratch);
    stop(manager);
    stop(server);
    return painted ? 0 : 1;
}
