// Tune files judged by FluidSynth and played by the real audio device: whatever the bytes, a tune is
// refused with its file named, or it plays and stops when told; none hangs the device, keeps a
// core busy or floods the error output.
#include "media/midicheck.h"
#include "media/sdlaudio.h"
#include "watchdog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace thwonk;

namespace {

std::string shipped(int n)
{
    std::ifstream in(THWONK_SOURCE_DIR "/music/music" + std::to_string(n) + ".mid", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string be(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

std::string header(int format, int tracks, int division = 480) { return "MThd" + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2); }
std::string chunk(const std::string& id, const std::string& body) { return id + be(std::uint32_t(body.size()), 4) + body; }
std::string track(const std::string& events) { return chunk("MTrk", events); }
std::string bytes(std::initializer_list<int> values) { return std::string(values.begin(), values.end()); }

// One middle C for a quarter note (480 ticks), then the end of the track.
const std::string note = bytes({0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
const std::string end = bytes({0, 0xFF, 0x2F, 0});
const std::string minimal = header(0, 1) + track(note + end);
// Sixteen quarter notes: a tune of eight seconds.
std::string melody()
{
    std::string events;
    for (int i = 0; i < 16; ++i)
        events += bytes({0, 0x90, 60 + i % 12, 100, 0x83, 0x60, 0x80, 60 + i % 12, 0});
    return events + end;
}

// A format-1 tune of one melody track and `silent - 1` empty tracks beside it.
std::string manyTracks(int format, int count, bool allMelodies = false)
{
    std::string out = header(format, count) + track(melody());
    for (int i = 1; i < count; ++i)
        out += allMelodies ? track(melody()) : track(end);
    return out;
}

// Close to the size limit: notes struck all at once by the hundred thousand, then a quarter note.
std::string dense()
{
    std::string events = bytes({0, 0x90, 60, 100});
    for (int i = 0; events.size() < maxTuneBytes - 200; ++i)
        events += bytes({0, 36 + i % 60, 1 + i % 126});
    return header(0, 1) + track(events + bytes({0x83, 0x60, 0x80, 60, 0}) + end);
}

std::string randomBytes()
{
    std::mt19937 generator(7);
    std::string out(2000, '\0');
    for (char& c : out)
        c = char(generator());
    return out;
}


// Sends the error output to a file while it lives, and tells how much was written.
class CapturedErrors {
public:
    CapturedErrors() : saved_(::dup(2))
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        ::dup2(::fileno(file_), 2);
    }
    ~CapturedErrors()
    {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::fclose(file_);
    }
    std::string text() const
    {
        std::fflush(stderr);
        std::string out;
        ::lseek(::fileno(file_), 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t n; (n = ::read(::fileno(file_), buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

private:
    int saved_;
    std::FILE* file_;
};

struct Case {
    const char* name;
    std::string bytes;
};

QString writeTune(const QTemporaryDir& dir, const Case& c)
{
    const QString path = dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".mid");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(c.bytes.data(), qint64(c.bytes.size())) != qint64(c.bytes.size()))
        return {};
    return path;
}

} // namespace

TEST(TuneFiles, EveryDamagedOrUnplayableFileIsRefusedNamingItAndNoneHangsTheDevice)
{
    const std::string tune = shipped(1);
    ASSERT_GT(tune.size(), 300u);
    const Case cases[] = {
        {"empty", ""},
        {"first 40 bytes of a tune", tune.substr(0, 40)},
        {"first 300 bytes of a tune", tune.substr(0, 300)},
        {"random bytes", randomBytes()},
        {"header then garbage", header(1, 2) + "\x13\x80garbage garbage garbage"},
        {"header cut short", minimal.substr(0, 12)},
        {"no tracks", header(1, 0)},
        // FluidSynth's reader stops at a chunk it does not know.
        {"unknown chunk between tracks",
         header(1, 2) + track(bytes({0, 0xFF, 0x51, 3, 7, 0xA1, 0x20}) + end) + chunk("XYZW", "ab") + track(note + end)},
        {"note cut by the track's end", header(0, 1) + track(note + bytes({0, 0x90, 60}))},
        {"meta event longer than its track", header(0, 1) + track(note + bytes({0, 0xFF, 0x01, 50, 'x'}))},
        {"tune of no length", header(0, 1) + track(bytes({0, 0x90, 60, 100, 0, 0x80, 60, 0}) + end)},
        // FluidSynth's reader misreads 128 tracks and more, and plays nothing for good.
        {"128 tracks", manyTracks(1, 128)},
        {"200 tracks", manyTracks(1, 200)},
        {"255 tracks", manyTracks(1, 255)},
        {"256 tracks", manyTracks(1, 256)},
        {"1000 tracks", manyTracks(1, 1000)},
        {"format 2 of 300 tracks", manyTracks(2, 300, true)},
        {"larger than any tune", header(0, 1) + track(note + end) + chunk("XFIL", std::string(maxTuneBytes, '\0'))},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog(c.name, hangLimit);
        const QString path = writeTune(dir, c);
        ASSERT_FALSE(path.isEmpty());
        try {
            audio.startMusic(path);
            ADD_FAILURE() << "the tune started";
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        } catch (const MediaError& failure) {
            EXPECT_NE(std::string(failure.what()).find(path.toStdString()), std::string::npos) << failure.what();
        }
        EXPECT_FALSE(audio.musicPlaying());
        audio.stopMusic();
    }
    const Watchdog watchdog("a good tune after the damaged ones", hangLimit);
    audio.startMusic(QStringLiteral(THWONK_SOURCE_DIR "/music/music2.mid"));
    EXPECT_TRUE(audio.musicPlaying());
    audio.stopMusic();
}

TEST(TuneFiles, OddButPlayableFilesPlayAndStop)
{
    const std::string twoNotesByRunningStatus = bytes({0, 0x90, 60, 100, 0x83, 0x60, 64, 100, 0x83, 0x60, 60, 0, 0, 64, 0});
    const Case cases[] = {
        {"one note", minimal},
        {"running status", header(0, 1) + track(twoNotesByRunningStatus + end)},
        {"format 2, system exclusive, program change", header(2, 1) + track(bytes({0, 0xF0, 2, 0x7E, 0xF7, 0, 0xC0, 5}) + note + end)},
        {"127 tracks", manyTracks(1, 127)},
        // Damaged, but FluidSynth reads what there is and plays it.
        {"track longer than the file", header(0, 1) + "MTrk" + be(500, 4) + note + end},
        {"zero ticks per quarter", header(0, 1, 0) + track(note + end)},
        {"tune of a twentieth of a second, heard again and again",
         header(0, 1, 480) + track(bytes({0, 0x90, 60, 100, 48, 0x80, 60, 0}) + end)},
        {"no end of track", header(0, 1) + track(note)},
        {"events after the end of track", header(0, 1) + track(note + end + note)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog(c.name, hangLimit);
        const QString path = writeTune(dir, c);
        EXPECT_EQ(midiFault(c.bytes), "");
        ASSERT_NO_THROW(audio.startMusic(path));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(audio.musicPlaying());
        audio.stopMusic();
        EXPECT_FALSE(audio.musicPlaying());
    }
    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(midiFault(shipped(n)), "") << "music" << n << ".mid";
}

// Notes struck by the hundred thousand at one instant: FluidSynth reads the file well, but
// rendering it would keep a core busy for good. The tune is given up within seconds, saying so in
// a line or two, and stopping it afterwards is immediate.
TEST(TuneFiles, ATuneTooDenseToPlayInTimeIsGivenUpWithoutFloodingTheErrorOutput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeTune(dir, {"dense", dense()});
    CapturedErrors errors;
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    {
        const Watchdog watchdog("dense tune", 2 * hangLimit);
        ASSERT_NO_THROW(audio.startMusic(path));
        const auto deadline = std::chrono::steady_clock::now() + hangLimit;
        while (audio.musicPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(audio.musicPlaying()) << "still playing after a minute";
        audio.stopMusic();
    }
    const std::string text = errors.text();
    EXPECT_NE(text.find("too dense"), std::string::npos) << text.substr(0, 500);
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 3) << text.substr(0, 500);
}
