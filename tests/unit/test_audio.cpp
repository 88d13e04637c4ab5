// The real audio device: SDL2_mixer on SDL's dummy driver, and with no usable driver at all.
#include "media/sdlaudio.h"

#include <gtest/gtest.h>

using namespace thwonk;

namespace {

QString tune(int n) { return QStringLiteral(THWONK_SOURCE_DIR "/music/music%1.mid").arg(n); }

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

TEST(NoSoundDevice, EveryOperationFailsAndStoppingIsHarmless)
{
    SdlAudio audio;
    EXPECT_FALSE(audio.open());
    EXPECT_THROW(audio.playClip(Clip::start), MediaError);
    EXPECT_THROW(audio.startMusic(tune(1)), MediaError);
    EXPECT_NO_THROW(audio.stopMusic());
}
