// Thwonk's composition root: the real seams, the program, and the start-up screen.
#include "app/controls.h"
#include "factory.h"
#include "app/program.h"
#include "app/realplatform.h"
#include "media/sdlaudio.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tunes sit in a music folder beside the program, as in the build tree, or where the install
// put them relative to the program, wherever the installed tree was moved to.
QStringList musicPlaces()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(QStringLiteral("music")), programDir.filePath(QStringLiteral(THWONK_MUSIC_FROM_BIN))};
}

// Without a display Qt's window-system plugin cannot start, and Qt says so in a fatal message that
// suggests reinstalling the program, then aborts with a core dump. Qt itself is left to judge
// whether a display can be had (an unset DISPLAY, or one that names no reachable server): while the
// application object is built its messages are held, and that one fatal message becomes one line
// and status 1. Any other message is passed on once the application stands.
struct HeldMessage {
    QtMsgType type;
    std::optional<std::string> file, function, category;
    int line;
    QString text;
};
std::vector<HeldMessage> heldMessages;
QtMessageHandler passOn = nullptr;

std::optional<std::string> keep(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }
const char* given(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

void passOnHeldMessages()
{
    for (const HeldMessage& m : heldMessages) {
        const QMessageLogContext context(given(m.file), m.line, given(m.function), given(m.category));
        passOn(m.type, context, m.text);
    }
    heldMessages.clear();
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg && text.contains(QLatin1String("Qt platform plugin"))) {
        std::fputs("thwonk: the game needs a graphical desktop, and none could be reached.\n", stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, keep(context.file), keep(context.function), keep(context.category), context.line, text});
    if (type == QtFatalMsg)
        passOnHeldMessages();
}

} // namespace

int main(int argc, char** argv)
{
    // A write past a file-size limit (ulimit -f, prlimit) kills a process by SIGXFSZ unless it
    // ignores the signal; ignored, the write fails with EFBIG, and a score table that cannot be
    // saved gives its message and leaves the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    passOn = qInstallMessageHandler(holdMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(passOn);
    passOnHeldMessages();
    QApplication::setApplicationName(QStringLiteral("thwonk"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    thwonk::installFaceSubstitutes();

    thwonk::SdlAudio audio;
    thwonk::QtQuestionBox question;
    thwonk::ProcessEnding ending;
    thwonk::WindowSystemSleeper sleeper;
    thwonk::SystemTimeOfDay clock;
    thwonk::MixingGenerator random;
    thwonk::Program program({audio, question, ending, sleeper, clock, random}, musicPlaces(), thwonk::makeScreen);

    QTimer::singleShot(0, [&program] { program.start(); });
    return QApplication::exec();
}
