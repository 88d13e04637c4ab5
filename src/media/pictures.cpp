// The picture store and the decoding of the bitmaps carried inside the program.
#include "media/stores.h"

#include <QImage>

namespace thwonk {

QPixmap decodePicture(const QString& name)
{
    QImage image(QStringLiteral(":/pictures/%1.bmp").arg(name), "BMP");
    if (image.isNull())
        throw MediaError("The picture " + name.toStdString() + " is missing from the program.");
    return QPixmap::fromImage(image);
}

const std::array<const char*, 19> PictureStore::names = {
    "n1", "n2", "h1", "h2", "m1", "m2", "e1", "e2", "q1", "q2",
    "d1", "d2", "r1", "r2", "nmub", "bmub", "gmub", "rmub", "omub",
};

const QPixmap& PictureStore::take(const QString& name)
{
    if (!loaded_)
        load();
    const auto found = images_.find(name);
    if (found == images_.end())
        throw std::logic_error("No picture named " + name.toStdString());
    return found->second;
}

void PictureStore::load()
{
    for (const char* name : names)
        images_.emplace(QString::fromLatin1(name), decodePicture(QString::fromLatin1(name)));
    loaded_ = true;
}

} // namespace thwonk
