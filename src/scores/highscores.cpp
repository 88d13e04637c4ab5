// The high-scores screen's design and handlers.
#include "scores/highscores.h"

#include "app/changescreen.h"
#include "app/program.h"
#include "scores/scorefile.h"

namespace thwonk {

HighScores::HighScores(Program& program)
    : Screen(program, ScreenId::HighScores, QStringLiteral("Thwonk - High Scores"), WindowKind::maximised)
{
    Picture1 = picture(192, 16, QStringLiteral("banner"));
    Picture2 = picture(240, 80, QStringLiteral("h1"));
    const LabelStyle style{.face = QStringLiteral("Comic Sans MS"), .points = 17.25, .colour = 0x0000FF00,
                           .background = 0x00000000, .align = Qt::AlignHCenter, .wrap = false};
    for (int i = 0; i < tablePlaces; ++i) {
        scname[i] = label({112, 160 + 32 * i, 442, 27}, style);
        scscore[i] = label({568, 160 + 32 * i, 122, 27}, style);
    }
    done = picture(0, 512, QStringLiteral("d1"));
    reset = picture(600, 512, QStringLiteral("r1"));
    onClick(done, [this] { done_Click(); });
    onClick(reset, [this] { reset_Click(); });
}

void HighScores::Activate() { fillscores(); }

void HighScores::fillscores()
{
    ScoreFile file;
    file.openscores();
    for (int n = 1; n <= tablePlaces; ++n) {
        const ScoreRecord record = file.readscore(n);
        scname[n - 1]->setCaption(record.name);
        scscore[n - 1]->setCaption(QString::number(record.score));
    }
    file.closescores();
}

void HighScores::done_Click() { changescreen(*this, ScreenId::menu, {done, "d2", "d1"}); }

void HighScores::reset_Click()
{
    reset->setPicture(program().pictures().take(QStringLiteral("r2")));
    const int answer = program().question().ask(QStringLiteral("Are You Sure!!!"), 36, QStringLiteral("Reset Scores??"));
    if (answer == 6) {
        ScoreFile file;
        file.openscores();
        for (int n = 1; n <= tablePlaces; ++n)
            file.writescore(n, resetRecord());
        file.closescores();
        fillscores();
    }
    reset->setPicture(program().pictures().take(QStringLiteral("r1")));
}

} // namespace thwonk
