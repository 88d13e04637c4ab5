// Measures what a show and a save of the score file cost when a long tail follows the table, and
// a save that must grow an empty file: time and peak memory growth. Run it from the build tree:
// bench_scorefile [tail megabytes]
#include "scores/scorefile.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace thwonk;

namespace {

// A line of /proc/self/status in kB, e.g. VmRSS or VmHWM; -1 when missing.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + key.size());
    return -1;
}

// Lowers the peak to the current size, so that the next peak belongs to what runs next.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

struct Cost {
    double ms;
    long peakGrowthKb; // -1: not measurable on this kernel
};

template <typename Work>
Cost measure(Work work)
{
    const bool peak = resetPeak();
    const long before = statusKb("VmRSS");
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = timer.nsecsElapsed() / 1e6;
    return {ms, peak ? statusKb("VmHWM") - before : -1};
}

void report(const char* what, const Cost& cost)
{
    std::printf("%-44s %9.1f ms   peak memory growth %6ld kB\n", what, cost.ms, cost.peakGrowthKb);
}

} // namespace

int main(int argc, char** argv)
{
    const long tailMb = argc > 1 ? std::max(1L, std::atol(argv[1])) : 300;
    // Beside the program, so on the disk of the build and not in memory.
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    QTemporaryDir scratch(QFileInfo(QString::fromLocal8Bit(self)).absolutePath() + QStringLiteral("/bench-scorefile-XXXXXX"));
    if (!scratch.isValid())
        return 1;
    const QString path = scratch.filePath(QStringLiteral("thwosco.dat"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int n = 0; n < tablePlaces; ++n)
            file.write(encodeRecord({fitName(QStringLiteral("player %1").arg(n)), static_cast<std::int16_t>(900 - n)}));
        QByteArray piece(1 << 20, Qt::Uninitialized);
        std::uint32_t x = 1;
        for (long mb = 0; mb < tailMb; ++mb) {
            for (char& b : piece)
                b = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
            file.write(piece);
        }
        file.flush();
        ::fsync(file.handle());
    }
    std::printf("thwosco.dat: the table and a %ld MB tail, in %s\n", tailMb, qPrintable(scratch.path()));

    const QString empty = scratch.filePath(QStringLiteral("empty.dat"));
    const auto save = [](const QString& file, int round) {
        ScoreFile scores(file);
        scores.openscores();
        for (int n = 1; n <= tablePlaces; ++n)
            scores.writescore(n, {fitName(QStringLiteral("saved %1").arg(round)), static_cast<std::int16_t>(round)});
        scores.closescores();
    };
    const int rounds = 3;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        report("show (open, read 10, close)", measure([&] {
            ScoreFile file(path);
            file.openscores();
            for (int n = 1; n <= tablePlaces; ++n)
                file.readscore(n);
            file.closescores();
        }));
        report("save (open, write 10, close)", measure([&] { save(path, round); }));
        QFile::remove(empty);
        QFile(empty).open(QIODevice::WriteOnly);
        report("save growing an empty file", measure([&] { save(empty, round); }));
    }
    if (QFileInfo(path).size() != 320 + tailMb * (1 << 20))
        std::printf("the file changed length!\n");
    return 0;
}
