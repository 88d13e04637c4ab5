// Plays thousands of damaged variants of the game's tunes through the program's own audio device,
// each briefly and under a watchdog, and reports how many were refused, played, given up, and how
// much error output each caused. Any variant that hangs the device aborts the run, naming it.
// Run it from the build tree: ./soak_tunes [--count N] [--seed S] [music folder]
#include "media/sdlaudio.h"
#include "../tests/unit/watchdog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace thwonk;

namespace {

void put16(QByteArray& b, int at, unsigned v)
{
    if (at + 2 <= b.size()) {
        b[at] = char(v >> 8);
        b[at + 1] = char(v);
    }
}

QByteArray emptyTrack() { return QByteArray("MTrk\0\0\0\4\0\xFF\x2F\0", 12); }

// One damaged variant of a tune, and the name of what was done to it.
QByteArray variant(const QByteArray& tune, std::mt19937& random, std::string& how)
{
    QByteArray b = tune;
    auto below = [&](std::uint32_t n) { return n ? std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random) : 0u; };
    switch (below(7)) {
    case 0: { // header fields: format, track count, division
        const int field = 8 + 2 * int(below(3));
        const unsigned value = below(2) ? below(4) : below(65536);
        put16(b, field, value);
        how = "header field at " + std::to_string(field) + " = " + std::to_string(value);
        break;
    }
    case 1: { // bit flips
        const int flips = 1 + int(below(32));
        for (int i = 0; i < flips; ++i)
            b[int(below(std::uint32_t(b.size())))] ^= char(1 << below(8));
        how = std::to_string(flips) + " bit flips";
        break;
    }
    case 2: { // cut short
        const int keep = int(below(std::uint32_t(b.size())));
        b.truncate(keep);
        how = "cut to " + std::to_string(keep) + " bytes";
        break;
    }
    case 3: { // more tracks, counted or not
        const int extra = int(below(1100));
        for (int i = 0; i < extra; ++i)
            b += emptyTrack();
        const unsigned counted = below(2) ? unsigned(((uchar(b[10]) << 8) | uchar(b[11])) + extra) : below(65536);
        put16(b, 10, counted);
        how = std::to_string(extra) + " empty tracks added, " + std::to_string(counted) + " counted";
        break;
    }
    case 4: { // a chunk length
        const int at = b.indexOf("MTrk", int(below(std::uint32_t(b.size()))));
        const std::uint32_t length = random();
        if (at >= 0 && at + 8 <= b.size())
            for (int i = 0; i < 4; ++i)
                b[at + 4 + i] = char(length >> (24 - 8 * i));
        how = "track length at " + std::to_string(at) + " = " + std::to_string(length);
        break;
    }
    case 5: { // a run of random bytes
        const int at = int(below(std::uint32_t(b.size())));
        const int run = 1 + int(below(64));
        for (int i = at; i < std::min<int>(at + run, int(b.size())); ++i)
            b[i] = char(random());
        how = std::to_string(run) + " random bytes at " + std::to_string(at);
        break;
    }
    default: { // a slice of the tune repeated elsewhere in it
        const int from = int(below(std::uint32_t(b.size())));
        const int length = int(below(std::uint32_t(b.size() - from)));
        const QByteArray slice = b.mid(from, length);
        const int at = int(below(std::uint32_t(b.size())));
        const int times = 1 + int(below(8));
        for (int i = 0; i < times; ++i)
            b.insert(at, slice);
        how = std::to_string(times) + " copies of " + std::to_string(length) + " bytes inserted at " + std::to_string(at);
        break;
    }
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("music"));
    int count = 3000;
    unsigned seed = 20261214;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    std::vector<QByteArray> tunes;
    for (int n = 1; n <= 17; ++n) {
        QFile file(QDir(folder).filePath(QStringLiteral("music%1.mid").arg(n)));
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        tunes.push_back(file.readAll());
    }

    // The disk driver into nowhere, as fast as it can go: each moment of play renders much music.
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The program's error output goes to a file, to be measured after each variant.
    QTemporaryDir dir;
    const QString errors = dir.filePath(QStringLiteral("errors.txt"));
    std::fflush(stderr);
    if (!std::freopen(QFile::encodeName(errors).constData(), "w", stderr))
        return 2;
    SdlAudio audio;
    if (!audio.open()) {
        std::printf("no sound device\n");
        return 2;
    }

    std::mt19937 random(seed);
    const QString path = dir.filePath(QStringLiteral("variant.mid"));
    int refused = 0, played = 0, givenUp = 0;
    long mostErrorBytes = 0;
    std::string mostErrorsBy;
    long errorBytes = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const int n = int(random() % 17);
        std::string how;
        const QByteArray bytes = variant(tunes[std::size_t(n)], random, how);
        const std::string name = "variant " + std::to_string(i) + " of music" + std::to_string(n + 1) + ".mid: " + how;
        const Watchdog watchdog(name, std::chrono::seconds(10), stdout);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return 2;
        out.close();
        try {
            audio.startMusic(path);
            ++played;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            givenUp += !audio.musicPlaying();
            audio.stopMusic();
        } catch (const MediaError&) {
            ++refused;
        }
        std::fflush(stderr);
        struct stat status{};
        ::stat(QFile::encodeName(errors).constData(), &status);
        if (status.st_size - errorBytes > mostErrorBytes) {
            mostErrorBytes = status.st_size - errorBytes;
            mostErrorsBy = name;
        }
        errorBytes = status.st_size;
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("seed %u: %d variants tried in %.1f s, 0 hung\n", seed, count, took);
    std::printf("refused %d, played %d (given up while playing: %d)\n", refused, played, givenUp);
    std::printf("error output %ld bytes in all; at most %ld bytes from one variant (%s)\n", errorBytes, mostErrorBytes,
                mostErrorsBy.c_str());
    return 0;
}
