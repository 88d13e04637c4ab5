// The game-over screen with saving a new high score, and the high-scores screen with Reset.
#include "fakes.h"

#include "app/globals.h"
#include "scores/gameover.h"
#include "scores/highscores.h"
#include "scores/scorefile.h"
#include "screens/menu.h"
#include "support/posix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

const QString scoreFile = QStringLiteral("thwosco.dat");

QByteArray table(std::initializer_list<std::pair<const char*, std::int16_t>> entries)
{
    QByteArray bytes;
    for (const auto& [name, points] : entries)
        bytes += encodeRecord({fitName(QString::fromUtf8(name)), points});
    return bytes;
}

// The end of a game that scored `points`: the game-over screen as the last tick shows it.
GameOver& gameEnds(TestProgram& t, std::int16_t points)
{
    score = points;
    return dynamic_cast<GameOver&>(t.enter(ScreenId::gameover));
}

// Watches a folder for what happens to one file in it, as the kernel reports it.
class FileWatch {
public:
    FileWatch(const QString& folder, QString name) : name_(std::move(name))
    {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0 || inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                         IN_OPEN | IN_ACCESS | IN_MODIFY) < 0)
            throw std::runtime_error("cannot watch the folder");
    }
    ~FileWatch() { ::close(fd_); }

    // What happened to the file since the last call: "open", "read" or "written".
    QStringList events()
    {
        QStringList seen;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && QString::fromLocal8Bit(event->name) == name_) {
                    if (event->mask & IN_OPEN)
                        seen << QStringLiteral("open");
                    if (event->mask & IN_ACCESS)
                        seen << QStringLiteral("read");
                    if (event->mask & IN_MODIFY)
                        seen << QStringLiteral("written");
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int fd_;
    QString name_;
};

} // namespace

TEST(GameOver, FindsWhetherAndWhereTheScoreEnters)
{
    struct Case {
        const char* what;
        QByteArray file; // empty: no score file
        std::int16_t score;
        std::int16_t newpos;
    };
    const Case cases[] = {
        {"no file, 37", {}, 37, 0},
        {"no file, 0", {}, 0, -1},
        {"below both 300s", table({{"a", 500}, {"b", 400}, {"c", 300}, {"d", 300}, {"e", 200}}), 300, 4},
        {"a full table at or above", table({{"a", 9}, {"b", 9}, {"c", 9}, {"d", 9}, {"e", 9}, {"f", 9}, {"g", 9},
                                            {"h", 9}, {"i", 9}, {"j", 9}}), 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InScratchFolder folder;
        if (!c.file.isEmpty())
            folder.write(scoreFile, c.file);
        TestProgram t;
        GameOver& over = gameEnds(t, c.score);

        const bool entered = c.newpos != -1;
        EXPECT_EQ(over.newpos, c.newpos);
        EXPECT_EQ(over.scorelabel->caption(), QString::number(c.score));
        EXPECT_EQ(over.scoremess->caption(),
                  entered ? QStringLiteral("Well Done, A New High Score") : QStringLiteral("Sorry, No New High Score"));
        EXPECT_EQ(over.namebox->isVisible(), entered);
        EXPECT_EQ(over.enterlabel->isVisible(), entered);
        EXPECT_FALSE(over.namebox->hasFocus()) << "the player clicks into the name box";
        // Where the focus goes once the window is active: never into the name box by itself.
        EXPECT_NE(over.focusWidget(), over.namebox);
        EXPECT_TRUE(QFile::exists(folder.path(scoreFile))) << "the file is read, so created, whatever the score";
        if (c.file.isEmpty()) {
            EXPECT_EQ(folder.bytes(scoreFile).size(), 0);
        }
        EXPECT_EQ(topnames[9].size(), 30);
    }
}

TEST(GameOver, DoneSavesTheNewEntryAndShowsItOnTheHighScores)
{
    InScratchFolder folder;
    TestProgram t;
    GameOver& over = gameEnds(t, 37);
    over.namebox->setText(QStringLiteral("Ann"));
    click(over.donebutt);

    const QByteArray bytes = folder.bytes(scoreFile);
    ASSERT_EQ(bytes.size(), 320);
    EXPECT_EQ(bytes.left(32), "Ann" + QByteArray(27, ' ') + QByteArray::fromHex("2500"));
    EXPECT_EQ(bytes.mid(32), QByteArray(288, '\0')) << "the other places stay empty entries";
    EXPECT_EQ(t.program->loaded(ScreenId::gameover), nullptr);
    auto& high = t.screen<HighScores>(ScreenId::HighScores);
    EXPECT_TRUE(high.isVisible());
    EXPECT_EQ(high.scname[0]->caption(), QStringLiteral("Ann") + QString(27, ' '));
    EXPECT_EQ(high.scscore[0]->caption(), "37");

    // The next game with the same score goes directly below; an empty box gives 30 spaces.
    click(high.done);
    click(t.screen<Menu>(ScreenId::menu).newgame);
    t.program->unload(*t.program->loaded(ScreenId::Game));
    GameOver& second = gameEnds(t, 37);
    EXPECT_EQ(second.newpos, 1);
    EXPECT_TRUE(second.namebox->text().isEmpty()) << "every visit starts from the design";
    click(second.donebutt);
    const QByteArray after = folder.bytes(scoreFile);
    EXPECT_EQ(after.left(32), bytes.left(32));
    EXPECT_EQ(after.mid(32, 32), QByteArray(30, ' ') + QByteArray::fromHex("2500"));
}

TEST(GameOver, DoneOnAFullTableDropsPlaceTenAndWithoutANewScoreWritesNothing)
{
    InScratchFolder folder;
    QByteArray full;
    for (int i = 0; i < 10; ++i)
        full += encodeRecord({fitName(QStringLiteral("p%1").arg(i + 1)), static_cast<std::int16_t>(100 - 10 * i)});
    const QByteArray fixture = full + "tail";
    folder.write(scoreFile, fixture);
    {
        TestProgram t;
        click(gameEnds(t, 5).donebutt); // below every entry
        EXPECT_EQ(folder.bytes(scoreFile), fixture);
        EXPECT_NE(t.program->loaded(ScreenId::HighScores), nullptr);
    }
    // A second name for the file shows the save: the file itself is written, not replaced.
    ASSERT_EQ(::link(QFile::encodeName(folder.path(scoreFile)).constData(),
                     QFile::encodeName(folder.path("other.dat")).constData()), 0);
    TestProgram t;
    GameOver& over = gameEnds(t, 500);
    over.namebox->setText(QStringLiteral("Top"));
    click(over.donebutt);
    const QByteArray bytes = folder.bytes(scoreFile);
    EXPECT_EQ(bytes.left(32), encodeRecord({fitName("Top"), 500}));
    EXPECT_EQ(bytes.mid(32, 288), full.left(288)) << "every entry moved down one place";
    EXPECT_EQ(bytes.mid(320), "tail");
    EXPECT_EQ(folder.bytes("other.dat"), bytes);
}

TEST(GameOver, AScoreFileThatCannotBeOpenedStopsTheProgramWithAMessage)
{
    InScratchFolder folder;
    QDir().mkdir(folder.path(scoreFile));
    TestProgram t;
    score = 40;
    t.program->run(nullptr, [&] { t.program->show(ScreenId::gameover); });
    ASSERT_EQ(t.ending.messages.size(), 1);
    EXPECT_TRUE(t.ending.messages.front().contains(scoreFile));
}

TEST(Scores, ASaveThatFailsStopsTheProgramWithTheCauseAndLeavesTheFileAsItWas)
{
    // Under a file-size limit both saves fail, Done after a new high score and Reset after Yes: a
    // short file that cannot get its room, a write cut short, a write that fails at once.
    struct Case {
        const char* what;
        QByteArray fixture;
        rlim_t limit;
    };
    QByteArray full;
    for (int i = 0; i < 10; ++i)
        full += encodeRecord({fitName(QStringLiteral("p%1").arg(i + 1)), static_cast<std::int16_t>(100 - 10 * i)});
    const Case cases[] = {
        {"a short file cannot grow", table({{"Ann", 150}, {"Bob", 100}}) + "tail", 100},
        {"a short write", full + "tail", 100},
        {"the write fails at once", full + "tail", 0},
    };
    const QString message = QStringLiteral("Cannot save the score table in thwosco.dat: ") + QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            SCOPED_TRACE("Done on the game-over screen");
            InScratchFolder folder;
            folder.write(scoreFile, c.fixture);
            TestProgram t;
            score = 500;
            t.program->run(nullptr, [&] { t.program->show(ScreenId::gameover); });
            auto& over = t.screen<GameOver>(ScreenId::gameover);
            ASSERT_EQ(over.newpos, 0);
            {
                FileSizeLimit limit(c.limit);
                ASSERT_TRUE(limit.ok());
                click(over.donebutt);
            }
            EXPECT_EQ(t.ending.messages, QStringList{message});
            EXPECT_EQ(folder.bytes(scoreFile), c.fixture);
            EXPECT_EQ(t.program->loaded(ScreenId::HighScores), nullptr) << "the high scores are not shown";
        }
        {
            SCOPED_TRACE("Reset on the high-scores screen");
            InScratchFolder folder;
            folder.write(scoreFile, c.fixture);
            TestProgram t;
            auto& high = dynamic_cast<HighScores&>(t.enter(ScreenId::HighScores));
            t.question.answer = 6;
            {
                FileSizeLimit limit(c.limit);
                ASSERT_TRUE(limit.ok());
                click(high.reset);
            }
            EXPECT_EQ(t.ending.messages, QStringList{message});
            EXPECT_EQ(folder.bytes(scoreFile), c.fixture);
        }
    }
}

TEST(HighScores, ResetStopsAtALinkThatAnotherUserPlantedInTheSharedFolder)
{
    // The table is shown from a group-writable folder; then another user replaces thwosco.dat with
    // a link to one of the player's own files. Reset, Yes: the save stops with a message naming
    // the file, and the player's file keeps its bytes.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user's needs root";
    QTemporaryDir elsewhere;
    const QString notes = elsewhere.filePath(QStringLiteral("notes.txt"));
    const QByteArray notesBytes = "the player's own notes\n";
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notesBytes);
    }
    InScratchFolder folder;
    folder.write(scoreFile, table({{"Ann", 150}}));
    ASSERT_EQ(::chmod(".", 02775), 0);
    TestProgram t;
    auto& high = dynamic_cast<HighScores&>(t.enter(ScreenId::HighScores));
    ASSERT_EQ(high.scscore[0]->caption(), "150");

    ASSERT_TRUE(QFile::remove(scoreFile));
    ASSERT_TRUE(QFile::link(notes, scoreFile));
    ASSERT_EQ(::lchown("thwosco.dat", 1, 1), 0);
    t.question.answer = 6;
    click(high.reset);
    EXPECT_EQ(t.ending.messages, QStringList{"Cannot open the score file thwosco.dat: it is a symbolic link that another "
                                             "user made in a folder that others may write"});
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), notesBytes);
}

TEST(HighScores, ShowsEachRecordAsItIsStored)
{
    InScratchFolder folder;
    folder.write(scoreFile, table({{"Ann", 150}, {"<b>x", 1234}}) + encodeRecord({fitName("neg"), -2}) + "short");
    TestProgram t;
    auto& high = dynamic_cast<HighScores&>(t.enter(ScreenId::HighScores));
    EXPECT_EQ(high.scname[0]->caption(), QStringLiteral("Ann") + QString(27, ' ')) << "nothing trimmed";
    EXPECT_EQ(high.scname[1]->caption(), QStringLiteral("<b>x") + QString(26, ' '));
    EXPECT_EQ(high.scscore[1]->caption(), "1234");
    EXPECT_EQ(high.scscore[2]->caption(), "-2");
    EXPECT_EQ(high.scname[3]->caption(), QStringLiteral("short") + QString(25, QChar(0)));
    EXPECT_EQ(high.scname[9]->caption(), QString(30, QChar(0)));
    EXPECT_EQ(high.scscore[9]->caption(), "0");
    EXPECT_EQ(high.scname[9]->geometry(), QRect(112, 448, 442, 27));
    EXPECT_EQ(high.scscore[9]->geometry(), QRect(568, 448, 122, 27));
}

TEST(HighScores, ResetAfterYesOverwritesAllTenAndAfterNoChangesNothing)
{
    InScratchFolder folder;
    const QByteArray fixture = table({{"Ann", 150}, {"Bob", 100}});
    folder.write(scoreFile, fixture);
    TestProgram t;
    auto& high = dynamic_cast<HighScores&>(t.enter(ScreenId::HighScores));

    t.question.answer = 7;
    click(high.reset);
    EXPECT_EQ(t.question.asked, QStringList{"Are You Sure!!!|36|Reset Scores??"});
    EXPECT_EQ(folder.bytes(scoreFile), fixture);
    EXPECT_EQ(high.scscore[0]->caption(), "150");
    EXPECT_TRUE(samePixels(high.reset->picture(), t.program->pictures().take("r1")));

    t.question.answer = 6;
    click(high.reset);
    const QByteArray reset = QByteArray(28, '.') + "  " + QByteArray(2, '\0');
    EXPECT_EQ(folder.bytes(scoreFile), reset.repeated(10));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(high.scname[i]->caption(), QString(28, '.') + "  ");
        EXPECT_EQ(high.scscore[i]->caption(), "0");
    }
    EXPECT_TRUE(samePixels(high.reset->picture(), t.program->pictures().take("r1")));
    EXPECT_TRUE(high.isVisible()) << "the screen stays after a Reset";
}

TEST(HighScores, ResetShowsWhatTheFileHoldsAfterTheWriteByReadingItAgain)
{
    InScratchFolder folder;
    folder.write(scoreFile, table({{"Ann", 150}}));
    TestProgram t;
    auto& high = dynamic_cast<HighScores&>(t.enter(ScreenId::HighScores));
    FileWatch watch(QDir::currentPath(), scoreFile);
    t.question.answer = 6;
    click(high.reset);

    const QStringList events = watch.events();
    const qsizetype lastWrite = events.lastIndexOf("written");
    ASSERT_GE(lastWrite, 0) << events.join(' ').toStdString();
    EXPECT_GT(events.lastIndexOf("open"), lastWrite) << events.join(' ').toStdString();
    EXPECT_GT(events.lastIndexOf("read"), lastWrite) << "the labels come from the file, not from memory: "
                                                     << events.join(' ').toStdString();
    EXPECT_EQ(high.scname[0]->caption(), QString(28, '.') + "  ");
}
