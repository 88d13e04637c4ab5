// Recording and scripted twins of the platform seams, and a program built on them.
#pragma once

#include "factory.h"
#include "app/program.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Shows texts as text, not as arrays of UTF-16 units, in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace thwonk::testing {

// What the seams saw, in order, e.g. "clip start", "music music3.mid", "stop music", "sleep 5000".
struct Log {
    QStringList events;
    void add(const QString& event) { events << event; }
};

class RecordingAudio final : public AudioDevice {
public:
    explicit RecordingAudio(Log& log) : log_(log) {}
    void playClip(Clip clip) override;
    void startMusic(const QString& path) override;
    void stopMusic() override;

    bool failClips = false;  // as with no sound device
    bool failMusic = false;  // as with missing tune files
    std::function<void()> onStartMusic; // a snapshot of the program as the tune starts

private:
    Log& log_;
};

class AnsweringQuestionBox final : public QuestionBox {
public:
    int ask(const QString& text, int style, const QString& title) override;
    int answer = 6;
    QStringList asked;
    std::function<void()> whileUp; // a snapshot of the program while the box waits for its answer
};

class RecordingEnding final : public Ending {
public:
    void endNow(int status) override
    {
        if (atEnd)
            atEnd();
        endedWith.push_back(status);
    }
    std::function<void()> atEnd; // a snapshot of the program as it ends
    void stopAfterMessage(const QString& message) override { messages << message; }
    std::vector<int> endedWith;
    QStringList messages;
};

class RecordingSleeper final : public Sleeper {
public:
    explicit RecordingSleeper(Log& log) : log_(log) {}
    void sleep(int ms) override;
    std::function<void()> during; // a snapshot of the program in the middle of the pause

private:
    Log& log_;
};

class FixedTimeOfDay final : public TimeOfDay {
public:
    std::uint64_t microsecondsSinceMidnight() override { return 36'000'000'000ULL; }
};

// Hands out the scripted values in turn; throws when told to fail.
class ScriptedRandom final : public RandomSource {
public:
    void reseed(std::uint64_t) override { ++reseeds; }
    float next() override;
    std::vector<float> values{0.5f};
    bool fail = false;
    int reseeds = 0;

private:
    std::size_t next_ = 0;
};

// A program on the twins above. Screens come from the real factory unless `factory` is replaced
// before the first load.
struct TestProgram {
    // With realGenerator the program draws from the real generator, else from `random`.
    explicit TestProgram(bool realGenerator = false);
    ~TestProgram();

    Log log;
    RecordingAudio audio{log};
    AnsweringQuestionBox question;
    RecordingEnding ending;
    RecordingSleeper sleeper{log};
    FixedTimeOfDay clock;
    ScriptedRandom random;
    MixingGenerator mixing;
    Program::Factory factory = makeScreen;
    std::unique_ptr<Program> program;

    // Loads and shows a screen as a screen change would, without one to leave.
    Screen& enter(ScreenId id);
    template <typename T>
    T& screen(ScreenId id)
    {
        Screen* s = program->loaded(id);
        if (!s)
            throw std::runtime_error("screen not loaded");
        return dynamic_cast<T&>(*s);
    }
};

// Runs each test in a fresh empty folder as the current directory, where the score file lives.
class InScratchFolder {
public:
    InScratchFolder();
    ~InScratchFolder();
    QString path(const QString& name) const;
    QByteArray bytes(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QString previous_;
    QString folder_;
};

// Delivers a click to a control as the toolkit does: through its screen's handler wiring.
void click(QObject* control);

// Runs the windows' pending deletions, so unloaded screens are really gone.
void flushDeletions();

// The name of the store image a box shows, found by identity since the store hands out shared
// images; "design" for a picture that did not come from the store.
QString storeImageOf(Program& program, const PictureBox* box);

// True when the two pictures show the same pixels.
bool samePixels(const QPixmap& a, const QPixmap& b);

} // namespace thwonk::testing
