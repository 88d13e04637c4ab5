// The real audio device: SDL2_mixer on SDL's dummy driver, and with no usable driver at all.
#include "diskrender.h"
#include "watchdog.h"
#include "media/sdlaudio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <thread>

using namespace thwonk;

namespace {

QString tune(int n) { return QStringLiteral(THWONK_SOURCE_DIR "/music/music%1.mid").arg(n); }

QByteArray tuneBytes(int n)
{
    QFile file(tune(n));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


} // namespace

TEST(SdlAudio, PlaysBothSoundsAndEveryTune)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    EXPECT_NO_THROW(audio.playClip(Clip::start));
    EXPECT_NO_THROW(audio.playClip(Clip::exit));
    for (int n = 1; n <= 17; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NO_THROW(audio.startMusic(tune(n)));
        EXPECT_TRUE(audio.musicPlaying());
        audio.stopMusic();
        EXPECT_FALSE(audio.musicPlaying());
    }
}

TEST(SdlAudio, StopsWithNothingPlayingAndStartsAStoppedTuneAgain)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    audio.stopMusic();
    audio.startMusic(tune(3));
    audio.stopMusic();
    audio.startMusic(tune(3));
    EXPECT_TRUE(audio.musicPlaying());
}

TEST(SdlAudio, AMissingTuneFailsNamingItsFile)
{
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    try {
        audio.startMusic(QStringLiteral("/nonexistent/music9.mid"));
        FAIL() << "no failure";
    } catch (const MediaError& failure) {
        EXPECT_NE(std::string(failure.what()).find("music9.mid"), std::string::npos);
    }
    EXPECT_FALSE(audio.musicPlaying());
}

TEST(SdlAudio, ADamagedTuneFailsToStartNamingItsFileAndNeverHangs)
{
    const QByteArray good = tuneBytes(1);
    ASSERT_GT(good.size(), 300);
    std::mt19937 generator(11);
    QByteArray noise(3000, '\0');
    for (char& c : noise)
        c = char(generator());
    const QByteArray header("MThd\0\0\0\6\0\1\0\2\1\xE0", 14);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"first 40 bytes", good.left(40)},
        {"first 300 bytes", good.left(300)},
        {"random bytes", noise},
        {"valid header then garbage", header + noise},
        // Well formed but over at once: SDL_mixer restarts it forever inside its audio thread.
        {"tune of no length", header.left(11) + QByteArray("\1\1\xE0MTrk\0\0\0\x0C\0\x90\x3C\x40\0\x80\x3C\x40\0\xFF\x2F\0", 24)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog(c.name, hangLimit);
        const QString path = dir.filePath(QStringLiteral("music%1.mid").arg(&c - cases + 1));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
        file.close();
        try {
            audio.startMusic(path);
            ADD_FAILURE() << "the damaged tune started";
            // Give the audio thread time to reach it, as a player would, before it is stopped.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        } catch (const MediaError& failure) {
            EXPECT_NE(std::string(failure.what()).find(path.toStdString()), std::string::npos) << failure.what();
        }
        EXPECT_FALSE(audio.musicPlaying());
        audio.stopMusic();
    }
    const Watchdog watchdog("a good tune after the damaged ones", hangLimit);
    audio.startMusic(tune(2));
    EXPECT_TRUE(audio.musicPlaying());
    audio.stopMusic();
}

TEST(SdlAudio, ATuneFolderEntryThatIsNotAFileFailsNamingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("music4.mid"));
    ASSERT_TRUE(QDir().mkdir(path));
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    try {
        audio.startMusic(path);
        FAIL() << "no failure";
    } catch (const MediaError& failure) {
        EXPECT_NE(std::string(failure.what()).find(path.toStdString() + ": it is not a plain file"), std::string::npos)
            << failure.what();
    }
}

TEST(SdlAudio, WithoutASoundFontATuneFailsSayingWhichPackageProvidesOne)
{
    SdlAudio audio({{"/nonexistent/default-GM.sf2", 0.5f}});
    ASSERT_TRUE(audio.open());
    try {
        audio.startMusic(tune(5));
        FAIL() << "no failure";
    } catch (const MediaError& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("music5.mid"), std::string::npos) << message;
        EXPECT_NE(message.find("no General MIDI soundfont was found"), std::string::npos) << message;
        EXPECT_NE(message.find("timgm6mb-soundfont"), std::string::npos) << message;
    }
    EXPECT_FALSE(audio.musicPlaying());
}

TEST(SdlAudio, WithADamagedSoundFontATuneFailsNamingIt)
{
    QTemporaryDir dir;
    const QString font = dir.filePath(QStringLiteral("TimGM6mb.sf2"));
    QFile file(font);
    const QByteArray bytes = QByteArray("RIFF\x10\0\0\0sfbkLIST", 16) + QByteArray(3000, 'x');
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    SdlAudio audio({{font.toStdString(), 0.5f}});
    ASSERT_TRUE(audio.open());
    try {
        audio.startMusic(tune(5));
        FAIL() << "no failure";
    } catch (const MediaError& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("music5.mid"), std::string::npos) << message;
        EXPECT_NE(message.find("cannot load the soundfont " + font.toStdString()), std::string::npos) << message;
    }
    EXPECT_FALSE(audio.musicPlaying());
}

// music10.mid is the loudest tune (bench_tunes measures all 17); played whole through the disk
// driver, not one of its samples may reach full scale, and its peak stays within 6 dB of it.
TEST(SdlAudioOutput, TheLoudestTunePeaksJustBelowFullScale)
{
    const auto samples = renderTune(tune(10), 110);
    ASSERT_TRUE(samples.has_value());
    const Loudness l = loudness(*samples);
    EXPECT_EQ(l.fullScale, 0u) << "peak " << l.peak;
    EXPECT_GT(l.peak, 16384);
}

// A tune is heard again from its start the moment it ends: a one-second tune of one short drum
// stroke, written to a file and played through the disk driver, strikes it every second.
TEST(SdlAudioOutput, ATuneStartsAgainRightAtItsEnd)
{
    // Closed hi-hat on the drum channel at tick 0, off at tick 60, end of track at tick 960: one
    // second at the default tempo and 480 ticks a quarter note.
    const QByteArray bytes("MThd\0\0\0\6\0\0\0\1\x01\xE0"
                           "MTrk\0\0\0\x0D\0\x99\x2A\x7F\x3C\x89\x2A\0\x87\x04\xFF\x2F\0",
                           35);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("loop.mid"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const auto samples = renderTune(path, 4.5);
    ASSERT_TRUE(samples.has_value());
    // Strokes: the first loud frame after at least 0.3 s without one.
    std::vector<double> strokes;
    std::optional<std::size_t> lastLoud;
    for (std::size_t frame = 0; frame < samples->size() / 2; ++frame) {
        const int level = std::max(std::abs(int((*samples)[2 * frame])), std::abs(int((*samples)[2 * frame + 1])));
        if (level <= 2000)
            continue;
        if (!lastLoud || frame - *lastLoud > 44100 * 3 / 10)
            strokes.push_back(double(frame) / 44100);
        lastLoud = frame;
    }
    ASSERT_GE(strokes.size(), 4u);
    for (std::size_t i = 1; i < strokes.size(); ++i)
        EXPECT_NEAR(strokes[i] - strokes[i - 1], 1.0, 0.003) << "stroke " << i << " at " << strokes[i] << " s";
}

TEST(NoSoundDevice, EveryOperationFailsAndStoppingIsHarmless)
{
    SdlAudio audio;
    EXPECT_FALSE(audio.open());
    EXPECT_THROW(audio.playClip(Clip::start), MediaError);
    EXPECT_THROW(audio.startMusic(tune(1)), MediaError);
    EXPECT_NO_THROW(audio.stopMusic());
}
