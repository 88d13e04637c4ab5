// Encoding of score records, the score file channel, and the ranking.
#include "scores/scorefile.h"

#include <QFile>

#include <cerrno>
#include <climits>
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

// The kernel's protected_symlinks rule, for any folder that others than the player may write:
// there a link is followed only when it is the player's own or the folder owner's. The group and
// other write bits also stand for an access list that lets others write. The player is the
// effective user, whom the kernel's checks see (the file-system user is the same).
bool mayFollow(const struct stat& folder, const struct stat& link)
{
    const uid_t player = ::geteuid();
    const bool othersMayWrite = folder.st_uid != player || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return !othersMayWrite || link.st_uid == player || link.st_uid == folder.st_uid;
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

int ScoreFile::openTable() const
{
    // The file is looked up from a descriptor of the folder that holds it, by its own name, with
    // O_NOFOLLOW: a symlink is judged before anything goes through it, and the link judged is the
    // one followed (the link itself is held open while its owner and its text, which never changes,
    // are read). A link's target is looked up the same way from the folder it names; the folders
    // on the way, like the folder of the given path, are followed as given.
    const QByteArray path = QFile::encodeName(path_);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    QByteArray name = slash < 0 ? path : path.mid(slash + 1);
    Descriptor dir{::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0)
        failOpen(errno);

    int links = 0;   // followed, up to the kernel's own limit for one path
    int changes = 0; // rounds lost to a file that was made, removed or replaced meanwhile
    for (;;) {
        // O_NONBLOCK: a named pipe in the file's place must not hold the open until a writer comes.
        const int file = ::openat(dir.fd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file >= 0)
            return file;
        if (errno == ENOENT) {
            // Made only where nothing is. O_EXCL neither opens a file that another player made
            // since the open above (in a world-writable sticky folder the kernel may refuse an
            // O_CREAT open of another user's file, fs.protected_regular) nor follows a link put
            // there; the next round opens or judges whatever it is.
            const int made = ::openat(dir.fd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
            if (made >= 0)
                return made;
            if (errno != EEXIST)
                failOpen(errno);
        } else if (errno == ELOOP) { // a symlink
            Descriptor link{::openat(dir.fd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC)};
            struct stat linkStatus{};
            struct stat dirStatus{};
            if (link.fd < 0 && errno != ENOENT)
                failOpen(errno);
            if (link.fd >= 0 && (::fstat(link.fd, &linkStatus) != 0 || ::fstat(dir.fd, &dirStatus) != 0))
                failOpen(errno);
            if (link.fd >= 0 && S_ISLNK(linkStatus.st_mode)) {
                if (++links > 40)
                    failOpen(ELOOP);
                if (!mayFollow(dirStatus, linkStatus))
                    throw ScoreFileError(QStringLiteral("Cannot open the score file %1: it is a symbolic link that another "
                                                        "user made in a folder that others may write")
                                             .arg(path_)
                                             .toStdString());
                QByteArray target(PATH_MAX, Qt::Uninitialized);
                const ssize_t length = ::readlinkat(link.fd, "", target.data(), static_cast<size_t>(target.size()));
                if (length < 0)
                    failOpen(errno);
                if (length >= target.size())
                    failOpen(ENAMETOOLONG);
                target.truncate(length);
                // The target is looked up as the kernel would: from the link's folder when relative.
                const qsizetype cut = target.lastIndexOf('/');
                if (cut >= 0) {
                    const QByteArray parent = cut == 0 ? QByteArray("/") : target.left(cut);
                    const int next = ::openat(dir.fd, parent.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                    if (next < 0)
                        failOpen(errno);
                    ::close(std::exchange(dir.fd, next));
                    target.remove(0, cut + 1);
                }
                name = target.isEmpty() ? QByteArray(".") : target;
                continue;
            }
        } else {
            failOpen(errno);
        }
        if (++changes > 10)
            throw ScoreFileError(QStringLiteral("Cannot open the score file %1: it was made and removed again and again "
                                                "while it was being opened")
                                     .arg(path_)
                                     .toStdString());
    }
}

void ScoreFile::openscores()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    Descriptor file{openTable()};
    struct stat status{};
    if (::fstat(file.fd, &status) != 0)
        failOpen(errno);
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

void ScoreFile::failOpen(int error) const
{
    throw ScoreFileError(QStringLiteral("Cannot open the score file %1: %2").arg(path_, errorText(error)).toStdString());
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
