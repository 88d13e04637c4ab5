// The real seams.
#include "app/realplatform.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace thwonk {

int QtQuestionBox::ask(const QString& text, int style, const QString& title)
{
    // Style 36: Yes and No with a question icon; Yes is the default button.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // The window manager draws the title in a font of its own, beside its icon and buttons, and
    // cuts a title that does not fit ("Reset...res??"), while Qt sizes the box for its text. A strut
    // along the button row widens the box to the title in bold, with room for an icon, three
    // buttons and the frame.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int wide = metrics.horizontalAdvance(title) + 8 * metrics.height();
        grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Fixed), grid->rowCount() - 1, 0, 1, grid->columnCount());
    }
    Q_UNUSED(style);
    return box.exec() == QMessageBox::Yes ? 6 : 7;
}

void ProcessEnding::endNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void ProcessEnding::stopAfterMessage(const QString& message)
{
    std::fprintf(stderr, "thwonk: %s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Thwonk"), message);
    std::fflush(nullptr);
    std::_Exit(1);
}

void WindowSystemSleeper::sleep(int ms)
{
    // Input is taken in and dropped rather than held back: the program runs no handler while it
    // holds (Program::run), so a click or key now never acts later, while a close request from the
    // window system still ends the program at once.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

std::uint64_t SystemTimeOfDay::microsecondsSinceMidnight()
{
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<std::uint64_t>(now) % (86400ULL * 1000000ULL);
}

} // namespace thwonk
