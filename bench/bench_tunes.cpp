// Measures how loud each tune comes out of the program's own audio path, and fails if any reaches
// full scale. Run it from the build tree: ./bench_tunes [music folder] [--volume N] [--seconds S]
#include "../tests/unit/diskrender.h"

#include <QDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

using namespace thwonk;

int main(int argc, char** argv)
{
    QString folder = QDir(QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath()).filePath(QStringLiteral("music"));
    std::optional<int> volume;
    double seconds = 115; // the longest tune lasts 111 s; shorter ones are heard again from their start
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--volume" && i + 1 < argc)
            volume = std::atoi(argv[++i]);
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    std::printf("music volume %d of 128, %.0f s of each tune\n", volume.value_or(musicVolume), seconds);
    int clipped = 0;
    int loudest = 0;
    for (int n = 1; n <= 17; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("music%1.mid").arg(n));
        const auto began = std::chrono::steady_clock::now();
        const auto samples = renderTune(path, seconds, volume);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (!samples) {
            std::printf("music%d.mid: no output (no sound device, or too slow)\n", n);
            return 2;
        }
        const Loudness l = loudness(*samples);
        loudest = std::max(loudest, l.peak);
        clipped += l.fullScale > 0;
        std::printf("music%-2d.mid  peak %6.2f dBFS  %5d  full-scale samples %7zu  rendered in %.1f s\n", n,
                    20 * std::log10(std::max(l.peak, 1) / 32768.0), l.peak, l.fullScale, took);
    }
    std::printf("loudest peak %.2f dBFS; %d of 17 tunes reach full scale\n",
                20 * std::log10(std::max(loudest, 1) / 32768.0), clipped);
    return clipped ? 1 : 0;
}
