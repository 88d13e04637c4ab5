// The tune store: which file each tune object names, and starting and stopping them.
#include "media/stores.h"

#include <QDir>

namespace thwonk {

TuneStore::TuneStore(AudioDevice& audio, const QStringList& places) : audio_(audio)
{
    for (const QString& place : places)
        places_ << QDir::cleanPath(place);
}

void TuneStore::load()
{
    QString folder;
    for (const QString& place : std::as_const(places_)) {
        if (QDir(place).exists()) {
            folder = place;
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("music%1").arg(i + 1);
        mus_[i].path = folder.isEmpty() ? QString() : QDir(folder).filePath(title + QStringLiteral(".mid"));
        mus_[i].options = QStringLiteral("Sequencer,274,-1,-1,0;0,") + title;
        mus_[i].playing = false;
    }
    loaded_ = true;
}

TuneStore::Tune& TuneStore::at(std::int16_t i)
{
    if (!loaded_)
        load();
    if (i < 0 || i >= count)
        throw std::out_of_range("No tune number " + std::to_string(i));
    return mus_[i];
}

const TuneStore::Tune& TuneStore::mus(std::int16_t i) { return at(i); }

void TuneStore::playtune(std::int16_t i)
{
    Tune& tune = at(i);
    if (tune.path.isEmpty())
        throw MediaError(QStringLiteral("Cannot play the tune music%1.mid: there is no music folder at %2.")
                             .arg(i + 1)
                             .arg(places_.join(QStringLiteral(" or at ")))
                             .toStdString());
    audio_.startMusic(tune.path);
    tune.playing = true;
}

void TuneStore::closetune(std::int16_t i)
{
    Tune& tune = at(i);
    if (!tune.playing)
        return;
    tune.playing = false;
    audio_.stopMusic();
}

} // namespace thwonk
