// Every screen as a player meets it, compared pixel for pixel with its reference picture, and
// each picture button's look through the change it starts.
//
// THWONK_WRITE_REFERENCES=<folder> writes the pictures into that folder instead of comparing.
#include "fakes.h"

#include "app/globals.h"
#include "game/game.h"
#include "musicmenu/musicmenu.h"
#include "scores/gameover.h"
#include "scores/highscores.h"
#include "screens/ad.h"
#include "screens/help.h"
#include "screens/menu.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

// Where the test was started (the build folder): failed pictures are written here, since every
// case runs in a scratch folder of its own.
const QString startFolder = QDir::currentPath();

QString sourceFile(const QString& relative) { return QStringLiteral(THWONK_SOURCE_DIR "/") + relative; }

QImage grabbed(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The differing pixels in magenta over a dimmed copy of the actual picture.
QImage differencePicture(const QImage& actual, const QImage& expected)
{
    QImage diff(actual.size(), QImage::Format_RGB32);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            diff.setPixel(x, y, a == expected.pixel(x, y) ? qRgb(qRed(a) / 4, qGreen(a) / 4, qBlue(a) / 4)
                                                          : qRgb(255, 0, 255));
        }
    return diff;
}

// Compares a screen's picture with tests/references/<name>.png.
void expectLooksLike(const QString& name, const QImage& actual)
{
    const QString file = name + QStringLiteral(".png");
    if (const QString folder = qEnvironmentVariable("THWONK_WRITE_REFERENCES"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        ASSERT_TRUE(actual.save(QDir(folder).filePath(file))) << "cannot write into " << folder.toStdString();
        std::cout << "wrote " << QDir(folder).filePath(file).toStdString() << "\n";
        return;
    }
    const QString referencePath = sourceFile(QStringLiteral("tests/references/") + file);
    const QImage expected = QImage(referencePath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference picture " << referencePath.toStdString();
    const QString actualPath = QDir(startFolder).filePath(name + QStringLiteral("-actual.png"));
    if (actual.size() != expected.size()) {
        actual.save(actualPath);
        FAIL() << name.toStdString() << ": the picture is " << actual.width() << " x " << actual.height()
               << ", the reference " << expected.width() << " x " << expected.height() << "; actual picture: "
               << actualPath.toStdString();
    }
    int differing = 0;
    QRect box;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                ++differing;
                box |= QRect(x, y, 1, 1);
            }
    if (differing == 0)
        return;
    const QString diffPath = QDir(startFolder).filePath(name + QStringLiteral("-difference.png"));
    actual.save(actualPath);
    differencePicture(actual, expected).save(diffPath);
    ADD_FAILURE() << name.toStdString() << ": " << differing << " pixels differ from " << referencePath.toStdString()
                  << ", within x " << box.left() << ".." << box.right() << ", y " << box.top() << ".."
                  << box.bottom() << "\n  actual picture:     " << actualPath.toStdString()
                  << "\n  difference picture: " << diffPath.toStdString();
}

// One 32-byte record of the score file: the name in 30 bytes, then the score, little-endian.
QByteArray record(const QByteArray& name, std::int16_t points, char fill = ' ')
{
    QByteArray bytes = name.leftJustified(30, fill, true);
    bytes += static_cast<char>(points & 0xFF);
    bytes += static_cast<char>((points >> 8) & 0xFF);
    return bytes;
}

// A screen in the state the player meets it in, drawn as its window shows it.
struct Scene {
    const char* name;
    QSize size;
    std::function<QImage(TestProgram&, InScratchFolder&)> draw;
};

const Scene scenes[] = {
    {"startup", {452, 227},
     [](TestProgram& t, InScratchFolder&) {
         // The start-up screen as it stands during the hold before the menu.
         QImage seen;
         t.sleeper.during = [&] { seen = grabbed(*t.program->loaded(ScreenId::splash)); };
         curtune = 0;
         t.program->start();
         return seen;
     }},
    {"menu", {800, 600}, [](TestProgram& t, InScratchFolder&) { return grabbed(t.enter(ScreenId::menu)); }},
    {"help", {800, 600}, [](TestProgram& t, InScratchFolder&) { return grabbed(t.enter(ScreenId::help)); }},
    {"exit", {615, 397}, [](TestProgram& t, InScratchFolder&) { return grabbed(t.enter(ScreenId::ad)); }},
    {"game", {800, 600},
     [](TestProgram& t, InScratchFolder&) {
         auto& game = dynamic_cast<Game&>(t.enter(ScreenId::Game));
         // Each hole tick on an empty hole draws the mub's colour, then its up period.
         t.random.values = {0.0f, 0.5f, 0.25f, 0.5f, 0.5f, 0.5f, 0.75f, 0.5f, 0.75f, 0.5f};
         for (std::int16_t hole : {0, 4, 5, 7, 8}) // blue, green, red, brown, and brown again
             game.bt_Timer(hole);
         game.mub_Click(8); // 10 points, and hole 8 is empty again
         for (int tick = 0; tick < 38; ++tick)
             game.TimerTimer_Timer();
         return grabbed(game);
     }},
    {"gameover-new-high-score", {800, 600},
     [](TestProgram& t, InScratchFolder& folder) {
         folder.write("thwosco.dat", record("Agnes", 420) + record("Bert", 95));
         score = 137;
         auto& over = dynamic_cast<GameOver&>(t.enter(ScreenId::gameover));
         over.namebox->setText(QStringLiteral("Dora the Mub Basher"));
         return grabbed(over);
     }},
    {"gameover-no-high-score", {800, 600},
     [](TestProgram& t, InScratchFolder& folder) {
         QByteArray table;
         for (int place = 0; place < 10; ++place)
             table += record("Ace", static_cast<std::int16_t>(500 - 10 * place));
         folder.write("thwosco.dat", table);
         score = 23;
         return grabbed(t.enter(ScreenId::gameover));
     }},
    {"highscores", {800, 600},
     [](TestProgram& t, InScratchFolder& folder) {
         // Names of many lengths, an empty entry, a reset record and a negative score; places 9
         // and 10 lie past the end of the file.
         folder.write("thwosco.dat", record("Maximilian Featherstonehaugh-X", 812) + record("Jo", 640) +
                                         record("Queen of the Mubs", 333) + record(QByteArray(), 0, '\0') +
                                         record("Wendy", 120) + record(QByteArray(28, '.'), 0) +
                                         record("Under Zero", -45) + record("Z", 7));
         return grabbed(t.enter(ScreenId::HighScores));
     }},
    {"musicmenu", {800, 600},
     [](TestProgram& t, InScratchFolder&) {
         curtune = 11;
         return grabbed(t.enter(ScreenId::musicmenu));
     }},
};

class Looks : public ::testing::TestWithParam<Scene> {};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

} // namespace

TEST_P(Looks, ScreenMatchesItsReferencePicture)
{
    const Scene& scene = GetParam();
    InScratchFolder folder;
    QImage picture;
    {
        TestProgram t;
        picture = scene.draw(t, folder);
    }
    ASSERT_FALSE(picture.isNull()) << "nothing was drawn";
    EXPECT_EQ(picture.size(), scene.size);
    expectLooksLike(QString::fromLatin1(scene.name), picture);
}

INSTANTIATE_TEST_SUITE_P(Screens, Looks, ::testing::ValuesIn(scenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// ---- Picture buttons through their change

namespace {

// A committed button bitmap inside the 1-pixel black frame, as a picture box shows it.
QImage framedBitmap(const char* name)
{
    const QString path = sourceFile(QStringLiteral("assets/pictures/%1.bmp").arg(QString::fromLatin1(name)));
    const QImage bitmap(path);
    if (bitmap.isNull())
        throw std::runtime_error("cannot read " + path.toStdString());
    QImage framed(bitmap.width() + 2, bitmap.height() + 2, QImage::Format_RGB32);
    framed.fill(Qt::black);
    QPainter(&framed).drawImage(1, 1, bitmap);
    return framed;
}

// Calls `snapshot` when a screen of the given id is shown.
class OnShow : public QObject {
public:
    OnShow(ScreenId id, std::function<void()> snapshot) : id_(id), snapshot_(std::move(snapshot))
    {
        qApp->installEventFilter(this);
    }
    ~OnShow() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* screen = dynamic_cast<Screen*>(watched);
        if (event->type() == QEvent::Show && screen && screen->id() == id_)
            snapshot_();
        return false;
    }

private:
    ScreenId id_;
    std::function<void()> snapshot_;
};

// Where a button is found and how its change is caught in the middle.
enum class Moment { nextScreenShows, questionBoxUp, programEnds };

struct ButtonCase {
    const char* what;
    ScreenId screen;
    std::function<PictureBox*(Screen&)> button;
    Moment moment;
    ScreenId next;      // for nextScreenShows
    const char* normal; // the bitmap shown when the screen comes up
    const char* during; // the bitmap shown while the change is under way
    const char* after;  // the bitmap shown once the handler has returned
};

template <typename S>
std::function<PictureBox*(Screen&)> box(PictureBox* S::*member)
{
    return [member](Screen& screen) { return dynamic_cast<S&>(screen).*member; };
}

} // namespace

TEST(PictureButtons, ShowTheirPressedLookDuringTheChangeAndTheRightLookAfter)
{
    const ButtonCase cases[] = {
        {"menu New Game", ScreenId::menu, box(&Menu::newgame), Moment::nextScreenShows, ScreenId::Game, "n1", "n2", "n1"},
        {"menu High Scores", ScreenId::menu, box(&Menu::high), Moment::nextScreenShows, ScreenId::HighScores, "h1", "h2",
         "h1"},
        {"menu Music", ScreenId::menu, box(&Menu::music), Moment::nextScreenShows, ScreenId::musicmenu, "m1", "m2", "m1"},
        {"menu Help", ScreenId::menu, box(&Menu::helpbutt), Moment::nextScreenShows, ScreenId::help, "e1", "e2", "e1"},
        {"menu Quit keeps its pressed look", ScreenId::menu, box(&Menu::quit), Moment::nextScreenShows, ScreenId::ad,
         "q1", "q2", "q2"},
        {"help Done", ScreenId::help, box(&Help::donebutt), Moment::nextScreenShows, ScreenId::menu, "d1", "d2", "d1"},
        {"high scores Done", ScreenId::HighScores, box(&HighScores::done), Moment::nextScreenShows, ScreenId::menu,
         "d1", "d2", "d1"},
        {"high scores Reset", ScreenId::HighScores, box(&HighScores::reset), Moment::questionBoxUp, ScreenId::HighScores,
         "r1", "r2", "r1"},
        {"music menu Done", ScreenId::musicmenu, box(&MusicMenu::done), Moment::nextScreenShows, ScreenId::menu, "d1",
         "d2", "d1"},
        {"game Quit keeps its pressed look", ScreenId::Game, box(&Game::quit), Moment::nextScreenShows, ScreenId::menu,
         "q1", "q2", "q2"},
        {"game over Done", ScreenId::gameover, box(&GameOver::donebutt), Moment::nextScreenShows,
         ScreenId::HighScores, "d1", "d2", "d1"},
        {"exit Done never gets its normal look back", ScreenId::ad, box(&Ad::done), Moment::programEnds, ScreenId::ad,
         "d1", "d2", "d2"},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        InScratchFolder folder; // the high-scores and game-over screens use the score file here
        curtune = 0;
        score = 0;
        TestProgram t;
        QPointer<PictureBox> button = c.button(t.enter(c.screen));
        ASSERT_TRUE(button);
        EXPECT_EQ(grabbed(*button), framedBitmap(c.normal)) << "the screen comes up with the button showing " << c.normal;

        std::optional<QImage> during;
        const auto snapshot = [&] { during = grabbed(*button); };
        std::optional<OnShow> onShow;
        if (c.moment == Moment::nextScreenShows)
            onShow.emplace(c.next, snapshot);
        else if (c.moment == Moment::questionBoxUp)
            t.question.whileUp = snapshot;
        else
            t.ending.atEnd = snapshot;
        click(button);
        onShow.reset();

        ASSERT_TRUE(during.has_value()) << "the moment inside the change never came";
        EXPECT_EQ(*during, framedBitmap(c.during)) << "while the change is under way the button shows " << c.during;
        ASSERT_TRUE(button) << "the button is still there until its screen's window is deleted";
        EXPECT_EQ(grabbed(*button), framedBitmap(c.after)) << "after the change the button shows " << c.after;
        EXPECT_TRUE(t.ending.messages.isEmpty());
    }
}

// ---- The exit screen's slogan in its stand-in face

TEST(Slogan, ShowsItsOwnSmallLettersAndFitsTheExitWindow)
{
    TestProgram t;
    auto& ad = dynamic_cast<Ad&>(t.enter(ScreenId::ad));
    const QString slogan = QStringLiteral("Come to Drelm's, Drelm's is Fun, Come Right Now, Don't Walk, RUN!!!");
    ASSERT_EQ(ad.Label1->caption(), slogan);

    // A face with small letters draws them lower than its capitals; a face of capitals alone
    // draws "e" as tall as "E".
    const QFontMetrics metrics(ad.Label1->font());
    const int capital = metrics.tightBoundingRect(QStringLiteral("E")).height();
    for (const QChar small : QStringLiteral("aemnorsw")) {
        ASSERT_TRUE(slogan.contains(small));
        EXPECT_LT(metrics.tightBoundingRect(QString(small)).height(), capital * 85 / 100)
            << "'" << QString(small).toStdString() << "' is drawn as a capital in "
            << QFontInfo(ad.Label1->font()).family().toStdString();
    }

    // At the design face the label is 597 x 24 pixels at its place (8, 8); a stand-in keeps it
    // inside the 615-pixel window and clear of the address below it at y = 40.
    const QRect label = ad.Label1->geometry();
    EXPECT_EQ(label.topLeft(), QPoint(8, 8));
    EXPECT_LE(label.right(), ad.width() - 1);
    EXPECT_GE(label.width(), 597 * 85 / 100) << "far narrower than the design";
    EXPECT_LE(label.bottom(), 39);
}

// ---- The fonts the pictures are drawn with

TEST(Fonts, OnlyThoseOfTheInstalledFontPackagesAreSeen)
{
    // Anything else on the machine would change the pictures: the families are those of
    // fonts-dejavu-core, fonts-liberation and fonts-yanone-kaffeesatz, each present, besides the
    // generic names that the toolkit lists as well.
    const QStringList generic{"Sans Serif", "Serif", "Monospace"};
    const QStringList expected{"DejaVu Sans",      "DejaVu Sans Mono",      "DejaVu Serif",    "Liberation Mono",
                               "Liberation Sans",  "Liberation Sans Narrow", "Liberation Serif", "Yanone Kaffeesatz"};
    QStringList seen = QFontDatabase::families();
    seen.sort();
    for (const QString& family : seen)
        EXPECT_TRUE(expected.contains(family) || generic.contains(family) || family.startsWith(QLatin1String("Yanone Kaffeesatz ")))
            << "unexpected font family " << family.toStdString();
    for (const QString& family : expected)
        EXPECT_TRUE(seen.contains(family)) << "missing font family " << family.toStdString();
}

TEST(Fonts, EveryMissingDesignFaceHasStandInsFromTheInstalledPackagesOnly)
{
    // A stand-in from a package that a fresh machine lacks would show a different face there.
    const QStringList families = QFontDatabase::families();
    for (const char* face : {"LiquidCrystal", "BahamasHeavy", "Comic Sans MS", "KlingonBlade", "KlingonStilleto",
                             "RomulanEagle ", "RomulanFalcon", "Playwright", "Adelaide", "SteelWolf", "Trek",
                             "Adamsky SF", "Arial Black"}) {
        const QStringList standIns = QFont::substitutes(QString::fromLatin1(face));
        EXPECT_FALSE(standIns.isEmpty()) << face;
        for (const QString& standIn : standIns)
            EXPECT_TRUE(families.contains(standIn, Qt::CaseInsensitive)) << face << ": " << standIn.toStdString() << " is not installed";
    }
}
