// Encoding of score records, the score file channel, and the ranking.
#include "scores/scorefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace thwonk {

namespace {

constexpr qsizetype tableLength = tablePlaces * recordLength;

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Closes a descriptor when it goes out of scope, unless released first.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release() { return std::exchange(fd, -1); }
};

// Writes all of `bytes` at offset 0 and counts in `written` what reached the file; 0 or the error.
// One pwrite does it; a short write goes on from where it stopped, and one that moves nothing fails.
int writeAll(int fd, const QByteArray& bytes, qsizetype& written)
{
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written), written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        written += n;
    }
    return 0;
}

} // namespace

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

ScoreFile::~ScoreFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void ScoreFile::openscores()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    // O_NONBLOCK: a named pipe in the file's place must not hold the open until a writer comes.
    // O_CREAT only when the file is missing: in a world-writable sticky folder the kernel may refuse
    // it on another user's file (fs.protected_regular), though the file itself is writable.
    const QByteArray name = QFile::encodeName(path_);
    Descriptor file{::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0 && errno == ENOENT)
        file.fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (file.fd < 0)
        throw ScoreFileError(QStringLiteral("Cannot open the score file %1: %2").arg(path_, errorText(errno)).toStdString());
    struct stat status{};
    if (::fstat(file.fd, &status) != 0)
        throw ScoreFileError(QStringLiteral("Cannot open the score file %1: %2").arg(path_, errorText(errno)).toStdString());
    if (!S_ISREG(status.st_mode))
        throw ScoreFileError(QStringLiteral("%1 is not a regular file").arg(path_).toStdString());

    // Only the table is read; whatever follows it is never looked at.
    QByteArray table(tableLength, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < tableLength) {
        const ssize_t n = ::pread(file.fd, table.data() + got, static_cast<size_t>(tableLength - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ScoreFileError(QStringLiteral("Cannot read the score file %1: %2").arg(path_, errorText(errno)).toStdString());
        if (n == 0)
            break;
        got += n;
    }
    table.truncate(got);
    read_ = table;
    table_ = std::move(table);
    written_ = false;
    fd_ = file.release();
}

void ScoreFile::requireOpen(int n) const
{
    if (fd_ < 0)
        throw std::logic_error("the score file is not open");
    if (n < 1 || n > tablePlaces)
        throw std::out_of_range("no table place " + std::to_string(n));
}

ScoreRecord ScoreFile::readscore(int n) const
{
    requireOpen(n);
    const qsizetype at = static_cast<qsizetype>(n - 1) * recordLength;
    if (at >= table_.size())
        return emptyEntry();
    return decodeRecord(table_.mid(at, recordLength));
}

void ScoreFile::writescore(int n, const ScoreRecord& record)
{
    requireOpen(n);
    const qsizetype at = static_cast<qsizetype>(n - 1) * recordLength;
    if (table_.size() < at + recordLength)
        table_.append(at + recordLength - table_.size(), '\0');
    table_.replace(at, recordLength, encodeRecord(record));
    written_ = true;
}

void ScoreFile::closescores()
{
    if (fd_ < 0)
        return;
    Descriptor file{std::exchange(fd_, -1)};
    if (!written_)
        return;
    save(file.fd);
}

void ScoreFile::save(int file)
{
    // The length as the save finds it is the one that a failed save leaves.
    struct stat status{};
    if (::fstat(file, &status) != 0)
        failSave(errno);
    const std::int64_t length = status.st_size;
    if (length < table_.size()) {
        // Room first, so that the write cannot fail part way for lack of it.
        if (const int error = ::posix_fallocate(file, 0, table_.size())) {
            undo(file, length, 0);
            failSave(error);
        }
    }
    qsizetype written = 0;
    if (const int error = writeAll(file, table_, written)) {
        undo(file, length, written);
        failSave(error);
    }
    if (::fsync(file) != 0) {
        const int error = errno;
        undo(file, length, written);
        failSave(error);
    }
}

void ScoreFile::undo(int file, std::int64_t length, qsizetype written) const
{
    // As well as it can: the old bytes over what was written, then the old length. The failure
    // reported stays the one that stopped the save.
    qsizetype restored = 0;
    writeAll(file, read_.left(written), restored);
    if (length < table_.size()) {
        [[maybe_unused]] const int shortened = ::ftruncate(file, length);
    }
}

void ScoreFile::failSave(int error) const
{
    throw ScoreFileError(QStringLiteral("Cannot save the score table in %1: %2").arg(path_, errorText(error)).toStdString());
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
