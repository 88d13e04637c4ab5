// Plays a tune through the program's own audio device into SDL's disk driver, faster than real time,
// and reads back the 16-bit samples that came out.
#pragma once

#include "media/sdlaudio.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace thwonk {

// Sets an environment variable for its lifetime, so later devices of the same process open as before.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value, 1);
    }
    ~EnvironmentOverride()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Loudness {
    int peak = 0;            // the largest |sample|
    std::size_t fullScale = 0; // samples at 32767 or -32768
};

inline Loudness loudness(const std::vector<std::int16_t>& samples)
{
    Loudness result;
    for (const std::int16_t s : samples) {
        const int magnitude = s < 0 ? -int(s) : int(s);
        result.peak = std::max(result.peak, magnitude);
        if (magnitude >= 32767)
            ++result.fullScale;
    }
    return result;
}

// `seconds` of the tune's output (44.1 kHz stereo) from its first sound on, or nothing if the
// device could not open or the output did not reach that length within `limit`. The disk driver
// writes silence from the moment the device opens, so the silence before the tune is left out.
// `font`, when given, replaces the program's choice of soundfont and gain.
inline std::optional<std::vector<std::int16_t>> renderTune(const QString& path, double seconds,
                                                           std::optional<SoundFont> font = {},
                                                           std::chrono::seconds limit = std::chrono::seconds(300))
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.raw"));
    const EnvironmentOverride driver("SDL_AUDIODRIVER", "disk");
    const EnvironmentOverride output("SDL_DISKAUDIOFILE", QFile::encodeName(file).constData());
    const EnvironmentOverride speed("SDL_DISKAUDIODELAY", "0");
    const std::size_t wanted = static_cast<std::size_t>(seconds * 44100) * 2;
    std::vector<std::int16_t> samples;
    SdlAudio audio(font ? std::vector<SoundFont>{*font} : debianSoundFonts());
    if (!audio.open())
        return std::nullopt;
    audio.startMusic(path);
    QFile out(file);
    if (!out.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (samples.size() < wanted) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        const QByteArray raw = out.read(static_cast<qint64>(wanted - samples.size()) * 2 & ~qint64(3));
        if (raw.isEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const auto* data = reinterpret_cast<const std::int16_t*>(raw.constData());
        std::size_t count = static_cast<std::size_t>(raw.size()) / 2;
        std::size_t first = 0;
        if (samples.empty()) {
            while (first < count && data[first] == 0)
                ++first;
            first &= ~std::size_t(1); // whole frames: left and right
        }
        samples.insert(samples.end(), data + first, data + count);
    }
    return samples;
}

} // namespace thwonk
