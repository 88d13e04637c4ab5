// The screen toolkit: the screen change in each of its variants, the running of handlers, and
// the controls' plain-text labels, line cutting and text limit.
#include "fakes.h"

#include "app/changescreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

using namespace thwonk;
using namespace thwonk::testing;

namespace {

// A screen that records its Load and Activate, with one picture button and one timer.
class Probe final : public Screen {
public:
    Probe(Program& program, ScreenId id, Log& log)
        : Screen(program, id, QStringLiteral("probe"), WindowKind::maximised), log_(log)
    {
        button = picture(10, 10, QStringLiteral("d1"));
        ticker = timer(1000, [] {});
    }
    void Load() override { log_.add(QStringLiteral("load %1").arg(int(id()))); }
    void Activate() override
    {
        log_.add(QStringLiteral("activate %1").arg(int(id())));
        if (onActivate)
            onActivate();
    }

    PictureBox* button;
    Timer* ticker;
    std::function<void()> onActivate;

private:
    Log& log_;
};

struct ChangeFixture : ::testing::Test {
    TestProgram t;
    Probe* from = nullptr;

    void SetUp() override
    {
        t.factory = [this](Program& p, ScreenId id) { return new Probe(p, id, t.log); };
        from = &dynamic_cast<Probe&>(t.enter(ScreenId::help));
        t.log.events.clear();
    }
    Probe* to() { return dynamic_cast<Probe*>(t.program->loaded(ScreenId::menu)); }
};

} // namespace

TEST(ScreenChange, EachVariantTakesItsStepsInOrderAndLeavesOnlyTheNextScreen)
{
    struct Case {
        const char* variant;
        const char* pressed;
        const char* normal;
        int pauseMs;
        bool ignoreFailures;
        const char* duringNext; // the button's image while the next screen loads and activates
        const char* after;      // its image once the change is done
    };
    const Case cases[] = {
        {"with a button", "d2", "d1", 0, false, "d2", "d1"},
        {"quit", "q2", nullptr, 0, false, "q2", "q2"},
        {"work before the change", nullptr, "d1", 0, false, "design", "d1"},
        {"without a button", nullptr, nullptr, 0, false, "design", "design"},
        {"start-up", nullptr, nullptr, 5000, true, "design", "design"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        TestProgram t;
        t.factory = [&t](Program& p, ScreenId id) { return new Probe(p, id, t.log); };
        auto* from = &dynamic_cast<Probe&>(t.enter(ScreenId::help));
        t.log.events.clear();
        QStringList seenDuring;
        t.factory = [&](Program& p, ScreenId id) {
            auto* next = new Probe(p, id, t.log);
            next->onActivate = [&, next] {
                // The next screen is up and the current one still loaded and on view.
                EXPECT_TRUE(next->isVisible());
                EXPECT_TRUE(from->isLoaded());
                EXPECT_TRUE(from->isVisible());
                seenDuring << storeImageOf(*t.program, from->button);
            };
            return next;
        };
        QPointer<Probe> leaving = from;
        const bool withButton = c.pressed || c.normal;
        t.program->run(from, [&] {
            changescreen(*from, ScreenId::menu,
                         {withButton ? from->button : nullptr, c.pressed, c.normal, c.pauseMs, c.ignoreFailures});
        });

        QStringList expected{QStringLiteral("load %1").arg(int(ScreenId::menu))};
        if (c.pauseMs)
            expected << QStringLiteral("sleep %1").arg(c.pauseMs);
        expected << QStringLiteral("activate %1").arg(int(ScreenId::menu));
        EXPECT_EQ(t.log.events, expected);
        EXPECT_EQ(seenDuring, QStringList{QString::fromLatin1(c.duringNext)});
        EXPECT_EQ(storeImageOf(*t.program, from->button), QString::fromLatin1(c.after));

        auto* to = dynamic_cast<Probe*>(t.program->loaded(ScreenId::menu));
        ASSERT_NE(to, nullptr);
        EXPECT_TRUE(to->isVisible());
        EXPECT_TRUE(to->ticker->running());
        EXPECT_EQ(t.program->loaded(ScreenId::help), nullptr);
        EXPECT_FALSE(from->isVisible());
        EXPECT_TRUE(from->findChildren<Timer*>().isEmpty()) << "the left screen's timers are gone at once";
        flushDeletions();
        EXPECT_TRUE(leaving.isNull());
        EXPECT_TRUE(t.ending.messages.isEmpty());
    }
}

TEST_F(ChangeFixture, AFailureWhileTheNextScreenShowsStopsTheProgramWithTheCurrentScreenStillLoaded)
{
    t.factory = [&](Program& p, ScreenId id) {
        auto* next = new Probe(p, id, t.log);
        next->onActivate = [] { throw MediaError("Cannot play the tune music4.mid"); };
        return next;
    };
    t.program->run(from, [&] { changescreen(*from, ScreenId::menu, {from->button, "d2", "d1"}); });

    EXPECT_EQ(t.ending.messages, QStringList{"Cannot play the tune music4.mid"});
    EXPECT_EQ(t.program->loaded(ScreenId::help), from);
    EXPECT_TRUE(from->isVisible());
    // Nothing of the program runs once it is stopping.
    bool ran = false;
    t.program->run(from, [&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(ChangeFixture, TheStartUpChangeSkipsAFailingStepAndGoesOn)
{
    t.factory = [&](Program& p, ScreenId id) {
        auto* next = new Probe(p, id, t.log);
        next->onActivate = [] { throw MediaError("broken"); };
        return next;
    };
    t.program->run(from, [&] { changescreen(*from, ScreenId::menu, {.pauseMs = 5000, .ignoreFailures = true}); });

    EXPECT_TRUE(t.ending.messages.isEmpty());
    EXPECT_EQ(t.program->loaded(ScreenId::help), nullptr);
    ASSERT_NE(to(), nullptr);
    EXPECT_TRUE(to()->isVisible());
}

TEST_F(ChangeFixture, NoHandlerRunsDuringThePauseNorForAnUnloadedScreen)
{
    bool ranDuringPause = true;
    t.sleeper.during = [&] {
        ranDuringPause = false;
        t.program->run(from, [&] { ranDuringPause = true; });
    };
    t.program->pause(5000);
    EXPECT_FALSE(ranDuringPause);

    bool ranAfterUnload = false;
    t.program->unload(*from);
    t.program->run(from, [&] { ranAfterUnload = true; });
    EXPECT_FALSE(ranAfterUnload);
}

TEST_F(ChangeFixture, LoadingALoadedScreenLeavesItAsItIs)
{
    Screen& again = t.program->load(ScreenId::help);
    EXPECT_EQ(&again, from);
    EXPECT_TRUE(t.log.events.isEmpty()) << "no second Load";
}

TEST_F(ChangeFixture, AWindowSystemCloseRequestEndsTheProgramAtOnce)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(from, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(t.ending.endedWith, std::vector<int>{0});
    bool ran = false;
    t.program->run(from, [&] { ran = true; });
    EXPECT_FALSE(ran);
}

// ---- controls

namespace {

// The horizontal extent of the label's drawn text, in pixels.
int inkWidth(Label& label)
{
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    label.render(&image);
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

LabelStyle plainStyle(bool autosize = false)
{
    return {.face = QStringLiteral("DejaVu Sans"), .points = 15.75, .colour = 0x00FFFFFF, .background = 0,
            .align = Qt::AlignLeft, .wrap = !autosize, .autosize = autosize};
}

} // namespace

TEST(Labels, ShowMarkupAsTheCharactersItIsMadeOf)
{
    QWidget window;
    Label label(&window, {0, 0, 300, 30}, plainStyle(), QStringLiteral("<b>x"));
    EXPECT_EQ(label.shownLines(), QStringList{"<b>x"});
    const QFontMetrics metrics(label.font());
    EXPECT_GT(inkWidth(label), metrics.horizontalAdvance(QStringLiteral("x")) * 3)
        << "the angle brackets and the b are drawn, not taken as bold markup";

    Label image(&window, {0, 0, 300, 30}, plainStyle(), QStringLiteral("<img src=/etc/passwd>"));
    EXPECT_EQ(image.shownLines(), QStringList{"<img src=/etc/passwd>"});
}

TEST(Labels, ShowTheirTextUpToTheFirstCharacterZero)
{
    QWidget window;
    Label empty(&window, {0, 0, 300, 30}, plainStyle(), QString(30, QChar(0)));
    EXPECT_EQ(empty.caption().size(), 30) << "the caption itself is kept whole";
    EXPECT_EQ(inkWidth(empty), 0);
    Label cut(&window, {0, 0, 300, 30}, plainStyle(), QStringLiteral("short") + QString(25, QChar(0)));
    EXPECT_EQ(cut.shownLines(), QStringList{"short"});
}

TEST(Labels, FixedSizeLabelsShowOnlyTheWholeLinesThatFit)
{
    QWidget window;
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    Label oneLine(&window, {0, 0, 120, 25}, plainStyle(), text);
    Label roomy(&window, {0, 0, 120, 400}, plainStyle(), text);
    const QStringList all = roomy.shownLines();
    ASSERT_GT(all.size(), 2);
    EXPECT_EQ(oneLine.shownLines(), QStringList{all.front()});
    EXPECT_EQ(oneLine.size(), QSize(120, 25)) << "a fixed label never grows";
    EXPECT_EQ(all.join(QString()).remove(' '), QString(text).remove(' ')) << "breaks fall on word boundaries";
}

TEST(Labels, SelfSizingLabelsTakeTheirTextsSizeAndKeepTheirCorner)
{
    QWidget window;
    Label label(&window, {56, 136, 10, 10}, plainStyle(true), QStringLiteral("Or Visit Korvane Software Online at"));
    const QFontMetrics metrics(label.font());
    EXPECT_EQ(label.pos(), QPoint(56, 136));
    EXPECT_EQ(label.width(), metrics.horizontalAdvance(label.caption()));
    EXPECT_EQ(label.height(), metrics.height());
    EXPECT_EQ(label.shownLines().size(), 1);
}

TEST(TextBoxes, TakeAtMostThirtyCharactersAndNeverHalfOfOne)
{
    QWidget window;
    TextBox box(&window, {0, 0, 441, 25}, 30);
    struct Case {
        QString typed;
        QString kept;
    };
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const Case cases[] = {
        {QString(31, 'a'), QString(30, 'a')},
        {QString(30, 'b'), QString(30, 'b')},
        {face.repeated(31), face.repeated(30)},
        {QString(29, 'c') + face + face, QString(29, 'c') + face},
    };
    for (const Case& c : cases) {
        box.clear();
        box.setText(c.typed);
        EXPECT_EQ(box.text(), c.kept);
    }
}

TEST(TextBoxes, WhenFullRefuseTypingAndCutAPasteToWhatStillFits)
{
    QWidget window;
    TextBox box(&window, {0, 0, 441, 25}, 30);
    auto key = [&](int code, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&box, &press);
    };
    const QString full = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123");
    for (QChar c : full)
        key(c.unicode(), QString(c));
    ASSERT_EQ(box.text(), full);
    key(Qt::Key_Home);
    key('X', QStringLiteral("X"));
    key('Y', QStringLiteral("Y"));
    EXPECT_EQ(box.text(), full) << "a full box drops no character from its end";
    EXPECT_EQ(box.cursorPosition(), 0);

    // A paste into the middle keeps what fits of it, and everything that was there.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    struct Case {
        QString before;
        int cursor;
        QString pasted;
        QString after;
    };
    const Case cases[] = {
        {QString(27, 'a'), 10, QStringLiteral("XYZUVW"), QString(10, 'a') + "XYZ" + QString(17, 'a')},
        {QString(29, 'b'), 29, face + face, QString(29, 'b') + face},
        {QString(28, 'c'), 0, QStringLiteral("1") + face + face, QStringLiteral("1") + face + QString(28, 'c')},
    };
    for (const Case& c : cases) {
        box.clear();
        box.setText(c.before);
        box.setCursorPosition(c.cursor);
        box.insert(c.pasted);
        EXPECT_EQ(box.text(), c.after);
    }
}

TEST(PictureBoxes, AreTheirImagePlusAOnePixelFrameAndClickOnReleaseInside)
{
    QWidget window;
    QPixmap image(150, 60);
    image.fill(Qt::white);
    PictureBox box(&window, 320, 464, image);
    EXPECT_EQ(box.geometry(), QRect(320, 464, 152, 62));

    int clicks = 0;
    QObject::connect(&box, &PictureBox::clicked, [&] { ++clicks; });
    auto send = [&](QEvent::Type type, QPoint at) {
        QMouseEvent event(type, at, box.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &event);
    };
    send(QEvent::MouseButtonPress, {5, 5});
    send(QEvent::MouseButtonRelease, {6, 6});
    send(QEvent::MouseButtonPress, {5, 5});
    send(QEvent::MouseButtonRelease, {500, 6}); // dragged off before release
    EXPECT_EQ(clicks, 1);
}
