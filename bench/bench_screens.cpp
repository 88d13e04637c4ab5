// Measures what the screens cost: one screen change, one tick of the game, the picture store's
// first and later takes. Run it from the build tree: bench/bench_screens [rounds]
#include "app/controls.h"
#include "factory.h"
#include "app/globals.h"
#include "app/program.h"
#include "game/game.h"
#include "screens/help.h"
#include "screens/menu.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace thwonk;

namespace {

// Seams that do nothing, so only the screens' own work is measured.
struct SilentAudio final : AudioDevice {
    void playClip(Clip) override {}
    void startMusic(const QString&) override {}
    void stopMusic() override {}
};
struct NoQuestion final : QuestionBox {
    int ask(const QString&, int, const QString&) override { return 7; }
};
struct NoEnd final : Ending {
    void endNow(int) override {}
    void stopAfterMessage(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
};
struct NoSleep final : Sleeper {
    void sleep(int) override {}
};
struct Clock final : TimeOfDay {
    std::uint64_t microsecondsSinceMidnight() override { return ++now; }
    std::uint64_t now = 0;
};

double microseconds(const QElapsedTimer& timer, int count) { return timer.nsecsElapsed() / 1000.0 / count; }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns at every raise(); only the measurements are of interest.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    installFaceSubstitutes();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());

    SilentAudio audio;
    NoQuestion question;
    NoEnd ending;
    NoSleep sleeper;
    Clock clock;
    MixingGenerator random;
    Program program({audio, question, ending, sleeper, clock, random}, {scratch.path()}, makeScreen);

    QElapsedTimer timer;
    timer.start();
    program.pictures().take(QStringLiteral("n1"));
    std::printf("picture store, first take (decodes 19 images): %.0f us\n", microseconds(timer, 1));
    timer.restart();
    for (int i = 0; i < 100000; ++i)
        program.pictures().take(QStringLiteral("omub"));
    std::printf("picture store, later take: %.3f us\n", microseconds(timer, 100000));

    program.show(ScreenId::menu);
    timer.restart();
    for (int i = 0; i < rounds; ++i) {
        emit dynamic_cast<Menu*>(program.loaded(ScreenId::menu))->helpbutt->clicked();
        emit dynamic_cast<Help*>(program.loaded(ScreenId::help))->donebutt->clicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("screen change, main menu to help or back, screen built from its design: %.0f us\n",
                microseconds(timer, 2 * rounds));

    emit dynamic_cast<Menu*>(program.loaded(ScreenId::menu))->newgame->clicked();
    auto* game = dynamic_cast<Game*>(program.loaded(ScreenId::Game));
    const int ticks = 100000;
    timer.restart();
    for (int i = 0; i < ticks; ++i) {
        const auto hole = static_cast<std::int16_t>(i % 9);
        game->bt_Timer(hole);
        game->mub_Click(hole);
    }
    std::printf("game, one hole tick and one click: %.2f us\n", microseconds(timer, ticks));
    score = 0;
    return 0;
}
