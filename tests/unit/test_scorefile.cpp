// The score file's bytes, its channel operations, and the ranking of a new score.
#include "scores/scorefile.h"

#include "support/posix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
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

// The names of the files in a folder, hidden ones included: what a save may have left beside.
std::string filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString();
}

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

TEST(ScoreFile, AFileThatCannotBeOpenedIsReported)
{
    Folder folder;
    ASSERT_TRUE(QDir().mkdir(folder.file())); // a folder where the file should be
    ScoreFile blocked(folder.file());
    EXPECT_THROW(blocked.openscores(), ScoreFileError);
}

TEST(ScoreFile, AFailedSaveIsReportedAndLeavesTheOldBytesAndLength)
{
    // A file-size limit stops the write at once, after part of it (a short write, whose first
    // bytes must be put back), or stops a short file from getting the room it needs.
    struct Case {
        const char* what;
        QByteArray before;
        rlim_t limit;
    };
    const QByteArray long_ = table("old", 7) + variedBytes(4000);
    const Case cases[] = {
        {"the write fails at once", long_, 0},
        {"a short write, then a failure", long_, 100},
        {"a short file cannot grow", "short", 100},
        {"an empty file cannot grow", {}, 319},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        folder.write(c.before);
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
        EXPECT_EQ(folder.bytes(), c.before);
        EXPECT_EQ(filesIn(folder.dir.path()), "thwosco.dat");
    }
}

TEST(ScoreFile, AFullDiskFailsOnlyTheSaveThatMustGrow)
{
    // A 64 KiB tmpfs filled up, in a mount namespace of the child's own so that nothing stays
    // mounted whatever happens. The 320 bytes of a full table fit where they are; an empty file
    // cannot get them.
    QTemporaryDir top;
    const QString disk = top.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkdir(disk));
    const ChildResult child = runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
            return "no tmpfs: " + error(errno);
        const QString full = disk + QStringLiteral("/full");
        const QString empty = disk + QStringLiteral("/empty");
        if (!QDir().mkdir(full) || !QDir().mkdir(empty))
            return "no folders";
        const QByteArray old = table("old", 7);
        {
            QFile f(full + QStringLiteral("/thwosco.dat"));
            QFile g(empty + QStringLiteral("/thwosco.dat"));
            if (!f.open(QIODevice::WriteOnly) || f.write(old) != old.size() || !g.open(QIODevice::WriteOnly))
                return "no fixture";
        }
        const int filler = ::open((disk + QStringLiteral("/filler")).toLocal8Bit().constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'x');
        while (::write(filler, block.constData(), block.size()) > 0) {
        }
        const int fillError = errno;
        ::close(filler);
        if (fillError != ENOSPC)
            return "the disk did not fill: " + error(fillError);

        std::string said;
        for (const QString& folder : {full, empty}) {
            const QString path = folder + QStringLiteral("/thwosco.dat");
            try {
                save(path, record("new", 9));
                said += "saved";
            } catch (const ScoreFileError& failure) {
                said += failure.what();
            }
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            said += bytes == table("new", 9) ? ", new table" : bytes == old ? ", old table" : bytes.isEmpty() ? ", 0 bytes" : ", other bytes";
            said += ", " + filesIn(folder) + "\n";
        }
        return said;
    }, 60);
    ASSERT_TRUE(child.finished);
    if (child.said.rfind("no tmpfs", 0) == 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << child.said
                     << "); AFailedSaveIsReportedAndLeavesTheOldBytesAndLength covers the growth under a file-size limit";
    EXPECT_EQ(child.said, "saved, new table, thwosco.dat\n"
                          "Cannot save the score table in " + (disk + "/empty/thwosco.dat").toStdString() + ": " +
                              error(ENOSPC) + ", 0 bytes, thwosco.dat\n");
}

TEST(ScoreFile, AnotherUsersSaveKeepsTheFileItsOwnerGroupAndMode)
{
    // Folders and files as a shared machine holds them, saved by nobody in a child process: the
    // file is written where it is, whoever owns it and whatever the folder allows.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const group* users = ::getgrnam("users");
    const gid_t usersGroup = users ? users->gr_gid : 100;
    const uid_t nobody = 65534;
    const uid_t other = 1; // a third user, neither the folder's owner nor the player
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t owner;
        gid_t group;
        mode_t mode;
        QByteArray before;
        std::optional<gid_t> member; // a group that the player is a member of
        std::string message;         // empty: the save succeeds
    };
    const QByteArray tail = "tail bytes";
    const QByteArray old = table("old", 7) + tail;
    const Case cases[] = {
        // Where the kernel guards such folders (fs.protected_regular), it refuses an open that
        // asks to create this file.
        {"another user's file in a shared sticky folder", 01777, other, other, 0666, old, std::nullopt, ""},
        {"a group's file saved by a member", 0777, 0, usersGroup, 0660, old, usersGroup, ""},
        {"a short file in a folder that takes no new file", 0555, 0, 0, 0666, "short", std::nullopt, ""},
        {"a file that the player may only read", 0777, 0, 0, 0644, old, std::nullopt,
         "Cannot open the score file %1: " + error(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir top;
        ASSERT_EQ(::chmod(top.path().toLocal8Bit().constData(), 0755), 0);
        const QString folder = top.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/thwosco.dat");
        const QByteArray file = path.toLocal8Bit();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        ASSERT_EQ(::chown(file.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
        ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), c.folderMode), 0);
        struct stat before{};
        ASSERT_EQ(::stat(file.constData(), &before), 0);

        const ChildResult child = runInChild([&]() -> std::string {
            const gid_t groups[] = {c.member.value_or(nobody)};
            if (::setgroups(c.member ? 1 : 0, groups) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                return "cannot become nobody";
            try {
                save(path, record("new", 9));
            } catch (const ScoreFileError& failure) {
                return failure.what();
            }
            return "";
        }, 60);
        ::chmod(folder.toLocal8Bit().constData(), 0755);

        ASSERT_TRUE(child.finished);
        std::string expected = c.message;
        if (const auto at = expected.find("%1"); at != std::string::npos)
            expected.replace(at, 2, path.toStdString());
        EXPECT_EQ(child.said, expected);
        QByteArray after = c.message.empty() ? table("new", 9) : c.before;
        if (c.message.empty() && c.before.size() > 320)
            after += c.before.mid(320);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), after);
        struct stat now{};
        ASSERT_EQ(::stat(file.constData(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino) << "the same file, not a new one";
        EXPECT_EQ(now.st_uid, c.owner);
        EXPECT_EQ(now.st_gid, c.group);
        EXPECT_EQ(now.st_mode & 07777, c.mode);
        EXPECT_EQ(filesIn(folder), "thwosco.dat");
    }
}

namespace {

// The users of the shared-machine tests: the player, another member of the player's group, and
// the owner of the shared folders.
constexpr uid_t nobody = 65534;
constexpr uid_t member = 1;
constexpr uid_t folderOwner = 2;
gid_t usersGroup()
{
    const group* users = ::getgrnam("users");
    return users ? users->gr_gid : 100;
}

// Turns this child process into the player: nobody, a member of the group users.
bool becomePlayer()
{
    const gid_t groups[] = {usersGroup()};
    return ::setgroups(1, groups) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
}

// A machine's folders for the link tests: the player's home with his notes and his table in it,
// and a folder `shared` with the given owner and mode, where thwosco.dat is a symlink to `target`
// (in the home) owned by `linkOwner`.
struct SharedFolder {
    QTemporaryDir top;
    QString home = top.filePath(QStringLiteral("home"));
    QString shared = top.filePath(QStringLiteral("shared"));
    QString link = shared + QStringLiteral("/thwosco.dat");
    QByteArray notes = "the player's own notes, which no score table may overwrite\n" + variedBytes(400);
    QByteArray oldTable = table("old", 7) + "tail";

    QString at(const char* name) const { return home + QLatin1Char('/') + QLatin1String(name); }
    QByteArray bytes(const char* name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // Empty when all went well, or what did not.
    std::string make(uid_t folderUid, mode_t folderMode, const char* target, uid_t linkOwner)
    {
        const auto local = [](const QString& path) { return path.toLocal8Bit(); };
        if (::chmod(local(top.path()).constData(), 0755) != 0 || !QDir().mkdir(home) || !QDir().mkdir(shared))
            return "no folders";
        for (const auto& [name, bytes] : {std::pair{"notes.txt", notes}, std::pair{"table.dat", oldTable}}) {
            QFile f(at(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return "no fixture";
            f.close();
            if (::chown(local(at(name)).constData(), nobody, nobody) != 0)
                return "no chown";
        }
        if (::chown(local(home).constData(), nobody, nobody) != 0 ||
            ::chown(local(shared).constData(), folderUid, usersGroup()) != 0 ||
            ::chmod(local(shared).constData(), folderMode) != 0 || ::symlink(local(at(target)).constData(), local(link).constData()) != 0 ||
            ::lchown(local(link).constData(), linkOwner, usersGroup()) != 0)
            return "cannot make the folders: " + error(errno);
        return {};
    }
};

const std::string refusal = ": it is a symbolic link that another user made in a folder that others may write";

} // namespace

TEST(ScoreFile, ALinkInAFolderThatOthersMayWriteIsFollowedOnlyWhereTheKernelsRuleWould)
{
    // A symlink is followed in a folder that others may write only when it is the player's own or
    // the folder owner's, as the kernel's protected_symlinks rule would (which guards only sticky
    // world-writable folders, where it is on). Any other stops the show and the save with a
    // message, and nothing is written or made through it. The player is nobody, a member of users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other users needs root";
    struct Case {
        const char* what;
        uid_t folderUid;
        mode_t folderMode;
        const char* target; // in the player's home
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"another member's link to the player's notes, in a setgid group folder", folderOwner, 02775, "notes.txt", member, false},
        {"another member's dangling link, in a setgid group folder", folderOwner, 02775, "new.dat", member, false},
        {"another user's link to the player's notes, in a sticky world-writable folder", folderOwner, 01777, "notes.txt", member, false},
        {"another user's link in a folder that he owns", member, 0755, "notes.txt", folderOwner, false},
        {"the player's own link to his table, in a setgid group folder", folderOwner, 02775, "table.dat", nobody, true},
        {"the folder owner's link to the player's table", folderOwner, 02775, "table.dat", folderOwner, true},
        {"the player's own dangling link: its target is made", folderOwner, 02775, "new.dat", nobody, true},
        {"another user's link in the player's own folder", nobody, 0755, "table.dat", member, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder machine;
        ASSERT_EQ(machine.make(c.folderUid, c.folderMode, c.target, c.linkOwner), "");
        const ChildResult child = runInChild([&]() -> std::string {
            if (!becomePlayer())
                return "cannot become the player";
            std::string said;
            try {
                ScoreFile file(machine.link);
                file.openscores();
                said += "shown " + std::to_string(file.readscore(1).score);
                file.closescores();
            } catch (const ScoreFileError& failure) {
                said += failure.what();
            }
            try {
                save(machine.link, record("new", 9));
                said += ", saved";
            } catch (const ScoreFileError& failure) {
                said += std::string(", ") + failure.what();
            }
            return said;
        }, 60);
        ASSERT_TRUE(child.finished);
        const std::string stop = "Cannot open the score file " + machine.link.toStdString() + refusal;
        const bool toTable = std::strcmp(c.target, "table.dat") == 0;
        EXPECT_EQ(child.said, !c.followed ? stop + ", " + stop : toTable ? "shown 7, saved" : "shown 0, saved");
        EXPECT_EQ(machine.bytes("notes.txt"), machine.notes) << "the notes keep their bytes";
        EXPECT_EQ(machine.bytes("table.dat"), c.followed && toTable ? table("new", 9) + "tail" : machine.oldTable);
        EXPECT_EQ(machine.bytes("new.dat"), c.followed && !toTable ? table("new", 9) : QByteArray("(missing)"));
        EXPECT_EQ(QFileInfo(machine.link).symLinkTarget(), machine.at(c.target)) << "the link stays";
        EXPECT_EQ(filesIn(machine.shared), "thwosco.dat");
    }
}

TEST(ScoreFile, AFileOrLinkMadeByAnotherWhileTheGameMakesTheFileIsOpenedOrJudged)
{
    // The score file is missing when the game looks, and another player makes it before the game
    // does. strace forces that moment: the game's first open of thwosco.dat fails with ENOENT while
    // the other's file or link is already there. Another user's file in a sticky world-writable
    // folder is opened and saved (an O_CREAT open of it is refused under fs.protected_regular); a
    // link is judged as any link there is, never followed by the create.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as other users needs root";
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is missing (scripts/deps.sh --tests installs it)";
    struct Case {
        const char* what;
        mode_t folderMode;
        const char* target; // empty: another user's table in place of a link
        const char* said;
    };
    const std::string refused = "Cannot open the score file thwosco.dat" + refusal;
    const Case cases[] = {
        {"another user's table in a sticky world-writable folder", 01777, "", "opened, place 1 scores 7"},
        {"another member's link to the player's notes, in a setgid group folder", 02775, "notes.txt", refused.c_str()},
        {"another member's dangling link, in a setgid group folder", 02775, "new.dat", refused.c_str()},
    };
    QFile protectedRegular(QStringLiteral("/proc/sys/fs/protected_regular"));
    std::printf("fs.protected_regular is %s here\n",
                protectedRegular.open(QIODevice::ReadOnly) ? protectedRegular.readAll().trimmed().constData() : "unknown");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder machine;
        ASSERT_EQ(machine.make(0, c.folderMode, *c.target ? c.target : "table.dat", member), "");
        const QByteArray link = machine.link.toLocal8Bit();
        struct stat before{};
        if (!*c.target) { // another user's file in the link's place
            ASSERT_EQ(::unlink(link.constData()), 0);
            QFile f(machine.link);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(table("old", 7));
            f.close();
            ASSERT_EQ(::chown(link.constData(), member, member), 0);
            ASSERT_EQ(::chmod(link.constData(), 0666), 0);
            ASSERT_EQ(::stat(link.constData(), &before), 0);
        }
        const QString log = machine.home + QStringLiteral("/strace.log");
        const ChildResult child = runInChild([&]() -> std::string {
            if (!becomePlayer() || ::chdir(machine.shared.toLocal8Bit().constData()) != 0)
                return "cannot become the player";
            // Without leak checks under the sanitizer: its leak check cannot trace a traced process.
            const QString command = QStringLiteral("ASAN_OPTIONS=detect_leaks=0 '%1' -f -qq -o '%2' -P thwosco.dat -e trace=openat "
                                                   "-e inject=openat:error=ENOENT:when=1 '%3' save 2>'%2.err'")
                                        .arg(strace, log, QStringLiteral(THWONK_SCORE_OPEN));
            FILE* driver = ::popen(command.toLocal8Bit().constData(), "r");
            if (!driver)
                return "cannot run strace";
            std::string said;
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, driver))
                said += buffer;
            ::pclose(driver);
            return said;
        }, 60);
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.said, std::string(c.said) + "\n");
        QFile traced(log);
        ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
        const QByteArray opens = traced.readAll();
        QFile errors(log + QStringLiteral(".err"));
        errors.open(QIODevice::ReadOnly);
        EXPECT_TRUE(opens.contains("(INJECTED)")) << "the moment was not forced:\n" << opens.toStdString() << errors.readAll().toStdString();
        EXPECT_EQ(machine.bytes("notes.txt"), machine.notes) << "the notes keep their bytes";
        EXPECT_EQ(machine.bytes("new.dat"), QByteArray("(missing)"));
        EXPECT_EQ(filesIn(machine.shared), "thwosco.dat");
        if (!*c.target) {
            QFile f(machine.link);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), table("saved", 9));
            struct stat now{};
            ASSERT_EQ(::stat(link.constData(), &now), 0);
            EXPECT_EQ(now.st_ino, before.st_ino) << "the same file, not a new one";
            EXPECT_EQ(now.st_uid, member);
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

TEST(ScoreFile, AShowAndASaveTouchOnlyTheTable)
{
    // A terabyte that is all hole: reading or copying what follows the table would take the
    // memory, the disk or the time of the machine.
    Folder folder;
    folder.write(table("big", 3));
    ASSERT_EQ(::truncate(folder.file().toLocal8Bit().constData(), off_t{1} << 40), 0);
    const ChildResult child = runInChild([&]() -> std::string {
        ScoreFile file(folder.file());
        file.openscores();
        const ScoreRecord last = file.readscore(10);
        file.closescores();
        if (last.score != 3)
            return "misread";
        save(folder.file(), record("new", 9));
        return "read and saved";
    }, 20);
    ASSERT_TRUE(child.finished);
    EXPECT_EQ(child.said, "read and saved");
    EXPECT_EQ(QFileInfo(folder.file()).size(), qint64{1} << 40);
    QFile f(folder.file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(330), table("new", 9) + QByteArray(10, '\0'));
}

TEST(ScoreFile, ASaveKeepsTheTailTheModeTheSymlinkAndTheHardLink)
{
    Folder folder;
    const QByteArray tail = variedBytes(5 * 1024 * 1024 + 17);
    const QString target = folder.dir.filePath(QStringLiteral("real.dat"));
    const QString link = folder.dir.filePath(QStringLiteral("other.dat"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(table("old", 7) + tail);
    }
    ASSERT_EQ(::chmod(target.toLocal8Bit().constData(), 0604), 0);
    ASSERT_EQ(::link(target.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("real.dat"), folder.file()));

    save(folder.file(), record("new", 9));

    EXPECT_EQ(QFileInfo(folder.file()).symLinkTarget(), target) << "still a symlink";
    struct stat after{};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_nlink, 2u);
    for (const QString& name : {target, link}) {
        SCOPED_TRACE(name.toStdString());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_EQ(bytes.size(), 320 + tail.size());
        EXPECT_EQ(bytes.left(320), table("new", 9));
        EXPECT_TRUE(bytes.mid(320) == tail) << "the tail is kept byte for byte";
    }
    EXPECT_EQ(filesIn(folder.dir.path()), "other.dat real.dat thwosco.dat");
}

TEST(ScoreFile, AKilledSaveLeavesTheOldTableOrTheNewTheTailWholeAndNothingBeside)
{
    // A child saves in a loop, one table then the other, telling after each save, and is killed
    // at a random moment; over and over. After each kill the file holds the table of the last
    // save told of or of the save under way, the tail whole, and nothing lies beside it. A file
    // that must grow starts afresh each time, so that kills find it before, while and after it
    // gets its room.
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray tail; // kept by every save
        int kills;
    };
    const ScoreRecord records[2] = {record("a", 1), record("b", 2)};
    const QByteArray tables[2] = {encodeRecord(records[0]).repeated(10), encodeRecord(records[1]).repeated(10)};
    const QByteArray tail = variedBytes(1000);
    const Case cases[] = {
        {"a table with a tail", tables[0] + tail, tail, 1000},
        {"a short file that grows", "short", {}, 500},
    };
    std::mt19937 chance(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool afresh = c.before.size() < 320;
        Folder folder;
        folder.write(c.before);
        // The kills fall in [0, range) after the child starts; the range follows twice the time
        // that the child's first save takes, so that about half of them land before it ends.
        double range = 1000; // microseconds
        std::map<std::string, int> found;
        QByteArray old = c.before;
        for (int kill = 0; kill < c.kills; ++kill) {
            if (afresh)
                folder.write(c.before);
            const int first = old.left(320) == tables[0] ? 1 : 0; // the first save changes the table
            int told[2];
            ASSERT_EQ(::pipe(told), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(told[0]);
                try {
                    for (int n = 0; ::write(told[1], "s", 1) == 1; ++n) // the first byte: started
                        save(folder.file(), records[(first + n) % 2]);
                } catch (...) {
                }
                ::_exit(1);
            }
            ::close(told[1]);
            char bytes[4096];
            ASSERT_EQ(::read(told[0], bytes, 1), 1) << "the child did not start";
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<int>(std::uniform_real_distribution<double>(0, range)(chance))));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            int saves = 0;
            for (ssize_t n; (n = ::read(told[0], bytes, sizeof bytes)) > 0;)
                saves += static_cast<int>(n);
            ::close(told[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving by itself";
            range *= saves == 0 ? 1.02 : 0.98;

            const QByteArray now = folder.bytes();
            const QByteArray last = saves == 0 ? old : tables[(first + saves - 1) % 2] + c.tail;
            const QByteArray underWay = tables[(first + saves) % 2] + c.tail;
            const char* outcome = now == last ? (saves == 0 ? "old" : "the last save told of")
                                  : now == underWay ? "the save under way"
                                  : saves == 0 && afresh && now == old + QByteArray(320 - old.size(), '\0')
                                      ? "old, given its room"
                                      : nullptr;
            ASSERT_NE(outcome, nullptr) << "kill " << kill << " after " << saves << " saves left " << now.size()
                                        << " other bytes";
            ++found[outcome];
            ASSERT_EQ(filesIn(folder.dir.path()), "thwosco.dat") << "kill " << kill;
            old = afresh ? c.before : now;
        }
        std::string counts;
        for (const auto& [outcome, count] : found)
            counts += ", " + outcome + " " + std::to_string(count);
        std::printf("%s: %d kills, the last within %.0f us of the start%s\n", c.what, c.kills, range, counts.c_str());
        EXPECT_GT(found["old"], 0) << "some kills came before the first save ended";
        EXPECT_GT(found["the save under way"] + found["the last save told of"], 0) << "some came after";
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
