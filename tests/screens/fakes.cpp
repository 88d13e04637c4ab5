// The seams' twins.
#include "fakes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace thwonk::testing {

void RecordingAudio::playClip(Clip clip)
{
    if (failClips)
        throw MediaError("no sound device");
    log_.add(clip == Clip::start ? QStringLiteral("clip start") : QStringLiteral("clip exit"));
}

void RecordingAudio::startMusic(const QString& path)
{
    if (onStartMusic)
        onStartMusic();
    if (failMusic)
        throw MediaError("cannot open " + path.toStdString());
    log_.add(QStringLiteral("music ") + QFileInfo(path).fileName());
}

void RecordingAudio::stopMusic() { log_.add(QStringLiteral("stop music")); }

int AnsweringQuestionBox::ask(const QString& text, int style, const QString& title)
{
    asked << QStringLiteral("%1|%2|%3").arg(text).arg(style).arg(title);
    if (whileUp)
        whileUp();
    return answer;
}

void RecordingSleeper::sleep(int ms)
{
    log_.add(QStringLiteral("sleep %1").arg(ms));
    if (during)
        during();
}

float ScriptedRandom::next()
{
    if (fail)
        throw std::runtime_error("generator failed");
    return values[next_++ % values.size()];
}

TestProgram::TestProgram(bool realGenerator)
{
    RandomSource& source = realGenerator ? static_cast<RandomSource&>(mixing) : random;
    program = std::make_unique<Program>(Platform{audio, question, ending, sleeper, clock, source},
                                         // The recording audio only notes a tune's name; any
                                         // folder that exists serves as the music folder.
                                         QStringList{QCoreApplication::applicationDirPath()},
                                         [this](Program& p, ScreenId id) { return factory(p, id); });
}

TestProgram::~TestProgram()
{
    program.reset();
    flushDeletions();
}

Screen& TestProgram::enter(ScreenId id)
{
    program->show(id);
    return *program->loaded(id);
}

InScratchFolder::InScratchFolder() : previous_(QDir::currentPath())
{
    folder_ = QDir::temp().filePath(QStringLiteral("thwonk-test-%1-%2")
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(QDateTime::currentMSecsSinceEpoch()));
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    QDir::setCurrent(folder_);
}

InScratchFolder::~InScratchFolder()
{
    QDir::setCurrent(previous_);
    QDir(folder_).removeRecursively();
}

QString InScratchFolder::path(const QString& name) const { return QDir(folder_).filePath(name); }

QByteArray InScratchFolder::bytes(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void InScratchFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the fixture");
}

void click(QObject* control)
{
    auto* clickable = qobject_cast<Clickable*>(control);
    if (!clickable)
        throw std::logic_error("not a clickable control");
    emit clickable->clicked();
}

void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString storeImageOf(Program& program, const PictureBox* box)
{
    for (const char* name : PictureStore::names)
        if (box->picture().cacheKey() == program.pictures().take(QString::fromLatin1(name)).cacheKey())
            return QString::fromLatin1(name);
    return QStringLiteral("design");
}

bool samePixels(const QPixmap& a, const QPixmap& b)
{
    return a.toImage().convertToFormat(QImage::Format_RGB32) == b.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace thwonk::testing
