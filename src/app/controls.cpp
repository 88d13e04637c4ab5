// Drawing and input of the screens' controls.
#include "app/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace thwonk {

QColor vbColour(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

void installFaceSubstitutes()
{
    // Every substitute comes from a font package that scripts/deps.sh installs.
    const QStringList narrow{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans")};
    const QStringList plain{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    // The slogan's face: condensed, with small letters, about as wide as the design's face, so
    // the slogan keeps its own letters and fits its window.
    const QStringList slogan{QStringLiteral("Yanone Kaffeesatz"), QStringLiteral("Liberation Sans Narrow")};
    const QStringList digits{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    const std::pair<const char*, const QStringList*> faces[] = {
        {"Playwright", &narrow},     {"Trek", &slogan},           {"Adamsky SF", &narrow},
        {"Adelaide", &narrow},       {"KlingonBlade", &narrow},   {"KlingonStilleto", &narrow},
        {"RomulanEagle ", &narrow},  {"RomulanEagle", &narrow},   {"RomulanFalcon", &narrow},
        {"SteelWolf", &narrow},
        {"Comic Sans MS", &plain},   {"Arial Black", &plain},     {"BahamasHeavy", &narrow},
        {"LiquidCrystal", &digits},
    };
    for (const auto& [face, substitutes] : faces)
        QFont::insertSubstitutions(QString::fromLatin1(face), *substitutes);
}

QFont designFont(const QString& face, double points, int weight)
{
    QFont font(face);
    font.setPixelSize(static_cast<int>(std::lround(points * 4.0 / 3.0)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

// ---- Clickable

void Clickable::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void Clickable::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit clicked();
}

// ---- PictureBox

PictureBox::PictureBox(QWidget* parent, int left, int top, const QPixmap& picture) : Clickable(parent)
{
    move(left, top);
    setPicture(picture);
}

void PictureBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    setFixedSize(picture.width() + 2, picture.height() + 2);
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black); // the flat frame
    painter.drawPixmap(1, 1, picture_);
}

// ---- Label

Label::Label(QWidget* parent, const QRect& design, const LabelStyle& style, const QString& caption)
    : Clickable(parent), style_(style)
{
    setGeometry(design);
    setFont(designFont(style.face, style.points, style.weight));
    setAttribute(Qt::WA_OpaquePaintEvent, style.opaque);
    setCaption(caption);
}

void Label::setCaption(const QString& caption)
{
    caption_ = caption;
    if (style_.autosize) {
        const QFontMetrics metrics(font());
        resize(std::max(1, metrics.horizontalAdvance(caption_)), metrics.height());
    }
    update();
}

std::vector<Label::Line> Label::layoutLines() const
{
    std::vector<Line> lines;
    QTextOption option(style_.align);
    option.setWrapMode(style_.wrap && !style_.autosize ? QTextOption::WordWrap : QTextOption::NoWrap);
    // A line break in a caption starts a new line, as in a multi-line address. Like a C string,
    // the text shown ends at the first character 0, so an unwritten name shows as blank.
    QString text = caption_.left(caption_.indexOf(QChar(0)));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        if (y + line.height() > height() + 0.5 && !lines.empty())
            break;
        // Alignment within the label's width, worked out from the line's natural width.
        qreal x = 0;
        if (style_.align & Qt::AlignHCenter)
            x = (width() - line.naturalTextWidth()) / 2;
        else if (style_.align & Qt::AlignRight)
            x = width() - line.naturalTextWidth();
        QString run = text.mid(line.textStart(), line.textLength());
        if (run.endsWith(QChar::LineSeparator))
            run.chop(1);
        lines.push_back({run, QPointF(x, y + line.ascent())});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

QStringList Label::shownLines() const
{
    QStringList shown;
    for (const Line& line : layoutLines())
        shown << line.text;
    return shown;
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (style_.opaque)
        painter.fillRect(rect(), vbColour(style_.background));
    painter.setPen(vbColour(style_.colour));
    painter.setFont(font());
    painter.setClipRect(rect());
    for (const Line& line : layoutLines()) {
        // drawText with a point draws the run as it is: plain text, no markup.
        painter.drawText(line.at, line.text);
    }
}

// ---- TextBox

TextBox::TextBox(QWidget* parent, const QRect& design, int maxChars) : QLineEdit(parent), maxChars_(maxChars)
{
    setGeometry(design);
    connect(this, &QLineEdit::textChanged, this, &TextBox::limit);
}

namespace {

// The number of characters in a text, a pair of surrogates counting as one.
int characters(QStringView text)
{
    int chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++chars)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return chars;
}

// The first `chars` characters of a text, never half of a surrogate pair.
QString firstCharacters(QStringView text, int chars)
{
    qsizetype units = 0;
    for (int taken = 0; taken < chars && units < text.size(); ++taken)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate() ? 2 : 1;
    return text.first(units).toString();
}

} // namespace

void TextBox::limit()
{
    // Counted in characters, not UTF-16 units. An edit that would pass the limit keeps only as
    // much of what it inserted as still fits, as a length-limited box does: a full box refuses
    // typing, and a paste is cut, while the text already there stays whole.
    const QString current = text();
    if (characters(current) <= maxChars_) {
        accepted_ = current;
        return;
    }
    qsizetype prefix = 0;
    while (prefix < accepted_.size() && prefix < current.size() && accepted_.at(prefix) == current.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < accepted_.size() - prefix && suffix < current.size() - prefix &&
           accepted_.at(accepted_.size() - 1 - suffix) == current.at(current.size() - 1 - suffix))
        ++suffix;
    // Never split a surrogate pair at either edge of the inserted part.
    if (prefix > 0 && current.at(prefix - 1).isHighSurrogate())
        --prefix;
    if (suffix > 0 && current.at(current.size() - suffix).isLowSurrogate())
        --suffix;
    const QStringView head = QStringView(current).first(prefix);
    const QStringView tail = QStringView(current).last(suffix);
    const QStringView inserted = QStringView(current).sliced(prefix, current.size() - prefix - suffix);
    const int room = std::max(0, maxChars_ - characters(head) - characters(tail));
    const QString kept = firstCharacters(inserted, room);
    // A text set in one piece that is itself too long (no edit to undo) is cut at its end.
    QString result = head.toString() + kept + tail.toString();
    if (characters(result) > maxChars_)
        result = firstCharacters(result, maxChars_);
    accepted_ = result;
    setText(result);
    setCursorPosition(static_cast<int>(std::min<qsizetype>(prefix + kept.size(), result.size())));
}

// ---- Shape

Shape::Shape(QWidget* parent, const QRect& design, std::uint32_t fill) : QWidget(parent), fill_(vbColour(fill))
{
    setGeometry(design);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    const qreal radius = std::min(width(), height()) / 4.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

// ---- Timer

Timer::Timer(QObject* parent, int intervalMs) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

void Timer::start() { timer_.start(); }
void Timer::stop() { timer_.stop(); }

void Timer::setInterval(int ms)
{
    // start() restarts the count with the new interval, also from inside this timer's tick.
    timer_.start(ms);
}

} // namespace thwonk
