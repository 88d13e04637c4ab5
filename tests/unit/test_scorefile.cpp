// The score file's bytes, its channel operations, and the ranking of a new score.
#include "scores/scorefile.h"

#include "support/posix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray spaces(int n) { return QByteArray(n, ' '); }

struct Folder {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("thwosco.dat")); }
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QByteArray& bytes) const
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

ScoreRecord record(const char* name, std::int16_t score) { return {fitName(QString::fromUtf8(name)), score}; }

QByteArray table(const char* name, std::int16_t score) { return encodeRecord(record(name, score)).repeated(10); }

// Opens the file, writes the same record to all ten places and closes it: one save.
void save(const QString& path, const ScoreRecord& entry)
{
    ScoreFile file(path);
    file.openscores();
    for (int n = 1; n <= 10; ++n)
        file.writescore(n, entry);
    file.closescores();
}

// Bytes that repeat nowhere within a few megabytes, so a piece copied twice or out of place shows.
QByteArray variedBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    std::uint32_t x = 12345;
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string error(int code) { return std::strerror(code); }

} // namespace

TEST(ScoreRecords, EncodeTheNameInThirtyBytesAndTheScoreLittleEndian)
{
    struct Case {
        QString name;
        std::int16_t score;
        QByteArray bytes;
    };
    const QString thirtyOne = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    const Case cases[] = {
        {QStringLiteral("Ann"), 150, "Ann" + spaces(27) + hex("9600")},
        {QString(), 1234, spaces(30) + hex("D204")},
        {thirtyOne, 0, thirtyOne.left(30).toLatin1() + hex("0000")},
        {QStringLiteral("Zoë <b>"), 18090, "Zo\xEB <b>" + spaces(23) + hex("AA46")},
        // Characters ISO 8859-1 lacks become one '?' each, also one outside 16 bits.
        {QString::fromUtf8("日本\xF0\x9F\x98\x80!"), 7, "?" "?" "?" "!" + spaces(26) + hex("0700")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray bytes = encodeRecord({fitName(c.name), c.score});
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
        const ScoreRecord back = decodeRecord(bytes);
        EXPECT_EQ(back.score, c.score);
        EXPECT_EQ(back.name.size(), 30);
    }
    EXPECT_EQ(decodeRecord(spaces(30) + hex("FEFF")).score, -2);
    EXPECT_EQ(encodeRecord(resetRecord()).toHex(), (QByteArray(28, '.') + spaces(2) + hex("0000")).toHex());
    EXPECT_EQ(encodeRecord(emptyEntry()), QByteArray(32, '\0'));
}

TEST(ScoreRecords, FittingCountsWholeCharacters)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    EXPECT_EQ(fitName(face.repeated(31)), face.repeated(30));
    EXPECT_EQ(fitName(QStringLiteral("  x ")), QStringLiteral("  x ") + QString(26, ' ')) << "nothing is trimmed";
    EXPECT_EQ(fitName(QString(30, QChar(0))), QString(30, QChar(0)));
}

TEST(ScoreFile, AMissingFileIsCreatedEmptyAndReadsAsTenEmptyEntries)
{
    Folder folder;
    ScoreFile file(folder.file());
    file.openscores();
    EXPECT_TRUE(QFile::exists(folder.file()));
    for (int n = 1; n <= 10; ++n) {
        const ScoreRecord entry = file.readscore(n);
        EXPECT_EQ(entry.name, QString(30, QChar(0)));
        EXPECT_EQ(entry.score, 0);
    }
    file.closescores();
    EXPECT_EQ(QFileInfo(folder.file()).size(), 0);
}

TEST(ScoreFile, WritingTheTableMakes320BytesAndKeepsWhatLiesBeyond)
{
    Folder folder;
    const QByteArray tail = "bytes after the table";
    QByteArray fixture = encodeRecord(record("old", 5)).repeated(10) + tail;
    folder.write(fixture);

    ScoreFile file(folder.file());
    file.openscores();
    EXPECT_EQ(file.readscore(10).score, 5);
    for (int n = 1; n <= 10; ++n)
        file.writescore(n, record("new", static_cast<std::int16_t>(100 - n)));
    file.closescores();

    const QByteArray bytes = folder.bytes();
    ASSERT_EQ(bytes.size(), 320 + tail.size());
    EXPECT_EQ(bytes.mid(320), tail);
    EXPECT_EQ(bytes.mid(32, 32), encodeRecord(record("new", 98)));

    Folder empty;
    ScoreFile fresh(empty.file());
    fresh.openscores();
    for (int n = 1; n <= 10; ++n)
        fresh.writescore(n, fresh.readscore(n));
    fresh.closescores();
    EXPECT_EQ(empty.bytes(), QByteArray(320, '\0')) << "empty entries are written back as they were read";
}

TEST(ScoreFile, ARecordThatTheEndCutsShortReadsItsMissingBytesAsZero)
{
    Folder folder;
    folder.write(encodeRecord(record("first", 300)) + QByteArray("second") );
    ScoreFile file(folder.file());
    file.openscores();
    EXPECT_EQ(file.readscore(1).score, 300);
    const ScoreRecord cut = file.readscore(2);
    EXPECT_EQ(cut.name, QStringLiteral("second") + QString(24, QChar(0)));
    EXPECT_EQ(cut.score, 0);
    EXPECT_EQ(file.readscore(3).name, QString(30, QChar(0)));
    file.closescores();
}

TEST(ScoreFile, FailuresAreReportedNotSwallowed)
{
    Folder folder;
    ASSERT_TRUE(QDir().mkdir(folder.file())); // a folder where the file should be
    ScoreFile blocked(folder.file());
    EXPECT_THROW(blocked.openscores(), ScoreFileError);

    // The folder of the file goes away between opening and the save.
    Folder other;
    const QString inner = other.dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(inner));
    ScoreFile file(inner + QStringLiteral("/thwosco.dat"));
    file.openscores();
    file.writescore(1, record("lost", 1));
    ASSERT_TRUE(QDir(inner).removeRecursively());
    EXPECT_THROW(file.closescores(), ScoreFileError);
}

TEST(ScoreFile, AFailedSaveIsReportedAndLeavesTheOldFileByteForByte)
{
    // The file-size limit stops the save while it writes the table, or later while it carries
    // the bytes beyond the table over.
    struct Case {
        const char* what;
        rlim_t limit;
    };
    const Case cases[] = {{"in the table", 100}, {"in the tail", 320 + 1000}};
    const QByteArray fixture = table("old", 7) + variedBytes(4000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.write(fixture);
        std::string message;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            try {
                save(folder.file(), record("new", 9));
            } catch (const ScoreFileError& failure) {
                message = failure.what();
            }
        }
        EXPECT_EQ(message, "Cannot save the score table in " + folder.file().toStdString() + ": " + error(EFBIG));
        EXPECT_EQ(folder.bytes(), fixture);
        EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"thwosco.dat"})
            << "no temporary file is left behind";
    }
}

TEST(ScoreFile, AFolderThatTakesNoNewFileGetsTheTableWrittenInPlace)
{
    // A writable file in a folder that is not the player's: as root the save runs in a child as
    // nobody, otherwise the folder is made read-only for ourselves.
    struct Case {
        const char* what;
        QByteArray before;
        rlim_t limit;
        std::optional<QByteArray> after; // none: what a failed write in place leaves is not fixed
        std::string message;
    };
    const QByteArray tail = "tail bytes";
    const Case cases[] = {
        {"saved in place", table("old", 7) + tail, RLIM_INFINITY, table("new", 9) + tail, ""},
        {"a short file grows", "short", RLIM_INFINITY, table("new", 9), ""},
        {"in place fails too", {}, 100, std::nullopt, "Cannot save the score table in %1: " + error(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        ASSERT_TRUE(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::ReadOther | QFile::ExeOther));
        const QString locked = top.filePath(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkdir(locked));
        const QString path = locked + QStringLiteral("/thwosco.dat");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        ASSERT_EQ(::chmod(path.toLocal8Bit().constData(), 0666), 0);
        ASSERT_EQ(::chmod(locked.toLocal8Bit().constData(), 0555), 0);

        const ChildResult child = runInChild([&]() -> std::string {
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                return "cannot become nobody";
            if (::access(locked.toLocal8Bit().constData(), W_OK) == 0)
                return "the folder still takes new files";
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.limit, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                save(path, record("new", 9));
            } catch (const ScoreFileError& failure) {
                return failure.what();
            }
            return "";
        }, 60);
        ::chmod(locked.toLocal8Bit().constData(), 0755);

        ASSERT_TRUE(child.finished);
        std::string expected = c.message;
        if (const auto at = expected.find("%1"); at != std::string::npos)
            expected.replace(at, 2, path.toStdString());
        EXPECT_EQ(child.said, expected);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (c.after) {
            EXPECT_EQ(f.readAll(), *c.after);
        }
    }
}

TEST(ScoreFile, AScoreFileThatIsNotARegularFileStopsAtOnce)
{
    // A named pipe would block a read for ever, and /dev/zero never ends; the child's watchdog
    // turns a hang into a failure.
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"named pipe", [](const QString& path) { return ::mkfifo(path.toLocal8Bit().constData(), 0666) == 0; }},
        {"symlink to /dev/zero", [](const QString& path) { return QFile::link("/dev/zero", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        ASSERT_TRUE(c.make(folder.file()));
        const ChildResult child = runInChild([&]() -> std::string {
#ifndef __SANITIZE_ADDRESS__
            rlimit memory{1ull << 30, RLIM_INFINITY}; // an endless read fails here, not on the machine
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            ScoreFile file(folder.file());
            try {
                file.openscores();
            } catch (const ScoreFileError& failure) {
                return failure.what();
            }
            return "opened";
        }, 20);
        EXPECT_TRUE(child.finished) << "the open hung";
        EXPECT_EQ(child.said, folder.file().toStdString() + " is not a regular file");
    }
}

TEST(ScoreFile, AShowReadsOnlyTheTable)
{
    // A terabyte that is all hole: reading past the table would take the memory of the machine.
    Folder folder;
    folder.write(table("big", 3));
    ASSERT_EQ(::truncate(folder.file().toLocal8Bit().constData(), off_t{1} << 40), 0);
    const ChildResult child = runInChild([&]() -> std::string {
        ScoreFile file(folder.file());
        file.openscores();
        const ScoreRecord last = file.readscore(10);
        file.closescores();
        return last.score == 3 ? "read" : "misread";
    }, 20);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.said, "read");
}

TEST(ScoreFile, ASaveCarriesALongTailOverAndKeepsTheModeAndTheSymlink)
{
    Folder folder;
    const QByteArray tail = variedBytes(5 * 1024 * 1024 + 17);
    const QString target = folder.dir.filePath(QStringLiteral("real.dat"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(table("old", 7) + tail);
    }
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0604), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("real.dat"), folder.file()));

    save(folder.file(), record("new", 9));

    EXPECT_EQ(QFileInfo(folder.file()).symLinkTarget(), target) << "still a symlink";
    struct stat after{};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    const QByteArray bytes = folder.bytes();
    ASSERT_EQ(bytes.size(), 320 + tail.size());
    EXPECT_EQ(bytes.left(320), table("new", 9));
    EXPECT_TRUE(bytes.mid(320) == tail) << "the tail is carried over byte for byte";
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(ScoreFile, BothWaysOfCopyingCarryTheTailOverInPieces)
{
    // The kernel's copy is what runs here; reading and writing is what runs where it cannot.
    const QByteArray bytes = variedBytes(2 * static_cast<qsizetype>(copyPieceSize) + 320 + 5);
    for (CopyBy how : {CopyBy::kernel, CopyBy::readAndWrite}) {
        SCOPED_TRACE(how == CopyBy::kernel ? "kernel" : "read and write");
        QTemporaryDir dir;
        QFile from(dir.filePath("from"));
        QFile to(dir.filePath("to"));
        ASSERT_TRUE(from.open(QIODevice::ReadWrite) && to.open(QIODevice::ReadWrite));
        ASSERT_EQ(from.write(bytes), bytes.size());
        ASSERT_TRUE(from.flush());
        EXPECT_EQ(copyToEnd(from.handle(), to.handle(), 320, how), 0);
        EXPECT_TRUE(to.readAll() == QByteArray(320, '\0') + bytes.mid(320));
    }
}

TEST(Ranking, ANewScoreTakesTheFirstPlaceWithAStrictlyLowerScore)
{
    using Table = std::array<std::int16_t, 10>;
    struct Case {
        const char* what;
        Table table;
        std::int16_t score;
        std::int16_t place;
    };
    const Case cases[] = {
        {"empty table", {}, 37, 0},
        {"zero never enters a table the program wrote", {}, 0, -1},
        {"equal scores keep the older entry above", {500, 400, 300, 300, 200}, 300, 4},
        {"all at or above", {90, 80, 70, 60, 50, 40, 30, 20, 10, 10}, 10, -1},
        {"beats only place 10", {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 6, 9},
        {"beats them all", {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}, 91, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findPlace(c.table, c.score), c.place) << c.what;
}

TEST(Ranking, InsertingMovesTheEntriesBelowDownAndDropsTheLast)
{
    std::array<QString, 10> names;
    std::array<std::int16_t, 10> scores;
    for (int i = 0; i < 10; ++i) {
        names[i] = QString::number(i);
        scores[i] = static_cast<std::int16_t>(100 - i);
    }
    auto atEnd = names;
    auto atEndScores = scores;
    insertEntry(atEnd, atEndScores, 9, "last", 1);
    EXPECT_EQ(atEnd[8], "8");
    EXPECT_EQ(atEnd[9], "last");

    insertEntry(names, scores, 0, "top", 200);
    EXPECT_EQ(names[0], "top");
    EXPECT_EQ(scores[0], 200);
    EXPECT_EQ(names[1], "0");
    EXPECT_EQ(names[9], "8") << "the old place 10 is gone";
    EXPECT_EQ(scores[9], 92);
}
