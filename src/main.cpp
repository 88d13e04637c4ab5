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

namespace {

// The tunes sit in a music folder beside the program, as in the build tree, or where the install
// put them relative to the program, wherever the installed tree was moved to.
QStringList musicPlaces()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.filePath(QStringLiteral("music")), programDir.filePath(QStringLiteral(THWONK_MUSIC_FROM_BIN))};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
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
