// Measures how loud each tune comes out of the program's own audio path with each soundfont that
// the program plays, and fails if any tune reaches full scale. Other General MIDI soundfonts of
// Debian's packages that are installed here are measured too, at the same gain, for comparison.
// Also measures how long starting the first tune holds the program's thread.
// Run it from the build tree: ./bench_tunes [music folder] [--font PATH --gain G] [--seconds S]
#include "../tests/unit/diskrender.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

using namespace thwonk;

namespace {

double dbfs(int peak) { return 20 * std::log10(std::max(peak, 1) / 32768.0); }

// Plays every tune with one font; the number of tunes that reach full scale, or -1 without output.
int measure(const QString& folder, const SoundFont& font, double seconds)
{
    std::printf("%s at gain %.3f, %.0f s of each tune\n", font.path.c_str(), font.gain, seconds);
    int clipped = 0;
    int loudest = 0;
    for (int n = 1; n <= 17; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("music%1.mid").arg(n));
        const auto began = std::chrono::steady_clock::now();
        const auto samples = renderTune(path, seconds, font);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (!samples) {
            std::printf("music%d.mid: no output (no sound device, or too slow)\n", n);
            return -1;
        }
        const Loudness l = loudness(*samples);
        loudest = std::max(loudest, l.peak);
        clipped += l.fullScale > 0;
        std::printf("  music%-2d.mid  peak %6.2f dBFS  %5d  full-scale samples %7zu  rendered in %.1f s\n", n,
                    dbfs(l.peak), l.peak, l.fullScale, took);
    }
    std::printf("  loudest peak %.2f dBFS; %d of 17 tunes reach full scale\n", dbfs(loudest), clipped);
    return clipped;
}

// How long starting a tune holds the caller: at once after the audio device is made, when it waits
// for the soundfont still loading, and five seconds later, as the first tune follows the start-up's
// hold.
void measureTuneStart(const QString& folder)
{
    const EnvironmentOverride driver("SDL_AUDIODRIVER", "dummy");
    const QString path = QDir(folder).filePath(QStringLiteral("music1.mid"));
    for (const int holdSeconds : {0, 5}) {
        SdlAudio audio;
        std::this_thread::sleep_for(std::chrono::seconds(holdSeconds));
        const auto began = std::chrono::steady_clock::now();
        try {
            audio.startMusic(path);
        } catch (const MediaError& failure) {
            std::printf("tune start: %s\n", failure.what());
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        std::printf("tune start %d s after the audio device was made: held the caller %.1f ms\n", holdSeconds, ms);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QString folder = QDir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()).filePath(QStringLiteral("music"));
    std::vector<SoundFont> fonts = debianSoundFonts();
    std::optional<SoundFont> chosen;
    double seconds = 115; // the longest tune lasts 111 s; shorter ones are heard again from their start
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--font" && i + 1 < argc)
            chosen = SoundFont{argv[++i], chosen ? chosen->gain : debianSoundFonts().front().gain};
        else if (arg == "--gain" && i + 1 < argc && chosen)
            chosen->gain = static_cast<float>(std::atof(argv[++i]));
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    if (chosen)
        fonts = {*chosen};
    measureTuneStart(folder);
    int clipped = 0;
    int measured = 0;
    for (const SoundFont& font : fonts) {
        if (!QFileInfo(QString::fromStdString(font.path)).isFile()) {
            std::printf("%s: not installed\n", font.path.c_str());
            continue;
        }
        const int result = measure(folder, font, seconds);
        if (result < 0)
            return 2;
        clipped += result;
        ++measured;
    }
    // fluid-soundfont-gm and musescore-general-soundfont-small, which the program does not play.
    const char* others[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3"};
    for (const char* other : others) {
        if (chosen || !QFileInfo(QString::fromLatin1(other)).isFile())
            continue;
        std::printf("not played by the program, for comparison:\n");
        measure(folder, {other, fonts.front().gain}, seconds);
    }
    if (measured == 0) {
        std::printf("no soundfont that the program can use is installed\n");
        return 2;
    }
    return clipped ? 1 : 0;
}
