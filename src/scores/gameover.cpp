// The game-over screen's design, its activation, and saving a new high score with Done.
#include "scores/gameover.h"

#include "app/changescreen.h"
#include "app/globals.h"
#include "app/program.h"
#include "scores/scorefile.h"

namespace thwonk {

namespace {

LabelStyle medium(const char* face, double points, std::uint32_t colour, Qt::Alignment align, bool autosize)
{
    return {.face = QString::fromLatin1(face), .points = points, .weight = 500, .colour = colour,
            .background = 0x00000000, .align = align, .wrap = false, .autosize = autosize};
}

} // namespace

GameOver::GameOver(Program& program)
    : Screen(program, ScreenId::gameover, QStringLiteral("Thwonk - Game Over"), WindowKind::maximised)
{
    Picture1 = picture(184, 16, QStringLiteral("banner"));
    Label1 = label({168, 80, 443, 102}, medium("KlingonBlade", 72, 0x00FF00FF, Qt::AlignLeft, true),
                   QStringLiteral("GAME OVER"));
    Label2 = label({192, 184, 255, 39}, medium("KlingonStilleto", 27.75, 0x0000FF00, Qt::AlignLeft, true),
                   QStringLiteral("Your Score Was:"));
    scorelabel = label({448, 184, 153, 39}, medium("KlingonStilleto", 27.75, 0x0000FF00, Qt::AlignHCenter, false),
                       QStringLiteral("0"));
    scoremess = label({104, 232, 601, 45}, medium("RomulanEagle ", 26.25, 0x000080FF, Qt::AlignHCenter, false));
    enterlabel = label({96, 304, 323, 24}, medium("RomulanFalcon", 15.75, 0x00FF0000, Qt::AlignLeft, true),
                       QStringLiteral("Enter Your Name: (Max 30 Chars)"));
    enterlabel->setVisible(false);
    namebox = new TextBox(this, {272, 336, 441, 25}, nameLength);
    namebox->setVisible(false);
    donebutt = picture(320, 464, QStringLiteral("d1"));
    onClick(donebutt, [this] { donebutt_Click(); });

    // Keyboard order: banner, name box, Done; nothing puts the focus into the name box by itself.
    Picture1->setFocusPolicy(Qt::TabFocus);
    donebutt->setFocusPolicy(Qt::TabFocus);
    setTabOrder(Picture1, namebox);
    setTabOrder(namebox, donebutt);
}

void GameOver::Activate()
{
    topnames.fill(QString());
    topscores.fill(0);
    scorelabel->setCaption(QString::number(score));

    ScoreFile file;
    file.openscores();
    for (int i = 1; i <= tablePlaces; ++i) {
        const ScoreRecord record = file.readscore(i);
        topnames[i - 1] = record.name;
        topscores[i - 1] = record.score;
    }
    file.closescores();

    newpos = findPlace(topscores, score);
    const bool entered = newpos != -1;
    scoremess->setCaption(entered ? QStringLiteral("Well Done, A New High Score")
                                  : QStringLiteral("Sorry, No New High Score"));
    enterlabel->setVisible(entered);
    namebox->setVisible(entered);
    Picture1->setFocus();
}

void GameOver::donebutt_Click()
{
    donebutt->setPicture(program().pictures().take(QStringLiteral("d2")));
    if (newpos != -1) {
        insertEntry(topnames, topscores, newpos, fitName(namebox->text()), score);
        ScoreFile file;
        file.openscores();
        for (int j = 1; j <= tablePlaces; ++j)
            file.writescore(j, {fitName(topnames[j - 1]), topscores[j - 1]});
        file.closescores();
    }
    changescreen(*this, ScreenId::HighScores, {donebutt, nullptr, "d1"});
}

} // namespace thwonk
