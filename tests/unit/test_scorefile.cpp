// The score file's bytes, its channel operations, and the ranking of a new score.
#include "scores/scorefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace thwonk;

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
