// The program's media: the picture store, the tune store and the audio device they play through.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace thwonk {

// A failure of the media facility: a tune or a sound that cannot be played or stopped.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two wave sounds carried inside the program.
enum class Clip { start, exit };

// Plays the two sounds and one MIDI tune at a time, asynchronously. Every operation returns at
// once; a failure throws MediaError.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void playClip(Clip clip) = 0;
    // Starts the MIDI file from its beginning; it starts again whenever it reaches its end.
    virtual void startMusic(const QString& path) = 0;
    // Stops the tune and releases it. Does nothing when no tune is playing.
    virtual void stopMusic() = 0;
};

// Decodes one of the bitmaps carried inside the program (":/pictures/<name>.bmp").
QPixmap decodePicture(const QString& name);

// The 19 button and hole images, decoded once at the first take and shared, never copied.
class PictureStore {
public:
    static const std::array<const char*, 19> names;

    // The image of that name; the first call loads the store.
    const QPixmap& take(const QString& name);
    bool loaded() const { return loaded_; }

private:
    void load();
    bool loaded_ = false;
    std::map<QString, QPixmap> images_;
};

// The 17 tune objects `mus`(0..16); element i plays music<i+1>.mid from the music folder, the
// first of the places given that exists when the store is loaded.
class TuneStore {
public:
    static constexpr int count = 17;

    struct Tune {
        QString path;    // the MIDI file it names; empty when no music folder was found
        QString options; // the player's options text: device type, settings, file title
        bool playing = false;
    };

    TuneStore(AudioDevice& audio, const QStringList& places);

    // Starts tune i from its beginning and returns while it plays on. Throws MediaError, which
    // names every place searched when none holds a music folder.
    void playtune(std::int16_t i);
    // Stops tune i and releases it; a tune that is not playing is left alone.
    void closetune(std::int16_t i);

    bool loaded() const { return loaded_; }
    const Tune& mus(std::int16_t i);

private:
    void load();
    Tune& at(std::int16_t i);

    AudioDevice& audio_;
    QStringList places_;
    bool loaded_ = false;
    std::array<Tune, count> mus_;
};

} // namespace thwonk
