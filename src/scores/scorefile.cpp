// Encoding of score records, the score file channel, and the ranking.
#include "scores/scorefile.h"

#include <QFile>
#include <QSaveFile>

namespace thwonk {

QString fitName(const QString& text)
{
    QString fitted;
    int chars = 0;
    for (qsizetype i = 0; i < text.size() && chars < nameLength; ++i, ++chars) {
        fitted += text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            fitted += text.at(++i);
    }
    for (; chars < nameLength; ++chars)
        fitted += QLatin1Char(' ');
    return fitted;
}

QByteArray encodeRecord(const ScoreRecord& record)
{
    QByteArray bytes;
    bytes.reserve(recordLength);
    const QString& name = record.name;
    for (qsizetype i = 0; i < name.size() && bytes.size() < nameLength; ++i) {
        const char16_t unit = name.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i; // one character, stored as one byte
        bytes += unit <= 0xFF && !QChar::isSurrogate(unit) ? static_cast<char>(unit) : '?';
    }
    while (bytes.size() < nameLength)
        bytes += ' ';
    const auto score = static_cast<std::uint16_t>(record.score);
    bytes += static_cast<char>(score & 0xFF);
    bytes += static_cast<char>(score >> 8);
    return bytes;
}

ScoreRecord decodeRecord(const QByteArray& bytes)
{
    QByteArray whole = bytes.left(recordLength);
    whole.append(recordLength - whole.size(), '\0');
    ScoreRecord record;
    record.name = QString::fromLatin1(whole.constData(), nameLength);
    const auto low = static_cast<std::uint8_t>(whole[nameLength]);
    const auto high = static_cast<std::uint8_t>(whole[nameLength + 1]);
    record.score = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    return record;
}

ScoreRecord emptyEntry() { return {QString(nameLength, QChar(0)), 0}; }

ScoreRecord resetRecord() { return {fitName(QString(28, QLatin1Char('.'))), 0}; }

ScoreFile::ScoreFile(QString path) : path_(std::move(path)) {}

void ScoreFile::openscores()
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite))
        throw ScoreFileError(QStringLiteral("Cannot open the score file %1: %2").arg(path_, file.errorString()).toStdString());
    bytes_ = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ScoreFileError(QStringLiteral("Cannot read the score file %1: %2").arg(path_, file.errorString()).toStdString());
    open_ = true;
    written_ = false;
}

void ScoreFile::requireOpen(int n) const
{
    if (!open_)
        throw std::logic_error("the score file is not open");
    if (n < 1 || n > tablePlaces)
        throw std::out_of_range("no table place " + std::to_string(n));
}

ScoreRecord ScoreFile::readscore(int n) const
{
    requireOpen(n);
    const qsizetype at = static_cast<qsizetype>(n - 1) * recordLength;
    if (at >= bytes_.size())
        return emptyEntry();
    return decodeRecord(bytes_.mid(at, recordLength));
}

void ScoreFile::writescore(int n, const ScoreRecord& record)
{
    requireOpen(n);
    const qsizetype at = static_cast<qsizetype>(n - 1) * recordLength;
    if (bytes_.size() < at + recordLength)
        bytes_.append(at + recordLength - bytes_.size(), '\0');
    bytes_.replace(at, recordLength, encodeRecord(record));
    written_ = true;
}

void ScoreFile::closescores()
{
    if (!open_)
        return;
    open_ = false;
    if (!written_)
        return;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != bytes_.size() || !file.commit())
        throw ScoreFileError(QStringLiteral("Cannot write the score file %1: %2").arg(path_, file.errorString()).toStdString());
}

std::int16_t findPlace(const std::array<std::int16_t, tablePlaces>& topscores, std::int16_t score)
{
    for (int i = 0; i < tablePlaces; ++i)
        if (topscores[i] < score)
            return static_cast<std::int16_t>(i);
    return -1;
}

void insertEntry(std::array<QString, tablePlaces>& topnames, std::array<std::int16_t, tablePlaces>& topscores,
                 std::int16_t newpos, const QString& name, std::int16_t score)
{
    for (int j = tablePlaces - 1; j > newpos; --j) {
        topscores[j] = topscores[j - 1];
        topnames[j] = topnames[j - 1];
    }
    topscores[newpos] = score;
    topnames[newpos] = name;
}

} // namespace thwonk
