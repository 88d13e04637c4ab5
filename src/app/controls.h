// The controls that screens are built from: picture boxes, labels, a text box, shapes and timers.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace thwonk {

// A colour written &H00BBGGRR& (blue, green, red bytes).
QColor vbColour(std::uint32_t bgr);

// The screens' faces are display faces that few desktops have. Where one is missing, these
// substitutes of similar width are asked for first, so texts fit their labels as designed.
void installFaceSubstitutes();

// A font asked for by face name, size in points and weight. Sizes are given in pixels at 96 dots
// per inch, so text fits its control as designed whatever the screen's DPI setting.
QFont designFont(const QString& face, double points, int weight = 400);

// A control that reports a click when the left button is pressed and released inside it.
class Clickable : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// An image plus a flat 1-pixel frame on each side.
class PictureBox : public Clickable {
    Q_OBJECT
public:
    PictureBox(QWidget* parent, int left, int top, const QPixmap& picture);

    // Shows the image and resizes the box to it; the image is shared, not copied.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap picture_;
};

// How a label looks.
struct LabelStyle {
    QString face;
    double points = 12;
    int weight = 400;
    std::uint32_t colour = 0x00000000;     // &H00BBGGRR&
    std::uint32_t background = 0x00000000; // &H00BBGGRR&, when opaque
    bool opaque = true;
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = true;      // break at word boundaries to fit the width
    bool autosize = false; // take the size of its one line of text, keeping left and top
};

// A text label. Its caption is always shown as plain text: no markup is ever interpreted. A
// fixed-size label shows only the lines that fit its height whole.
class Label : public Clickable {
    Q_OBJECT
public:
    Label(QWidget* parent, const QRect& design, const LabelStyle& style, const QString& caption = {});

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The lines of text that are drawn, after wrapping and cutting at the label's height.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Line {
        QString text;
        QPointF at;
    };
    std::vector<Line> layoutLines() const;

    LabelStyle style_;
    QString caption_;
};

// A single-line text box that takes at most a given number of characters, never half of one. Once
// full it refuses further characters; a paste is cut to what still fits.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(QWidget* parent, const QRect& design, int maxChars);

private:
    void limit();
    int maxChars_;
    QString accepted_; // the text as it stood after the last edit that was kept

};

// A filled rounded rectangle.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const QRect& design, std::uint32_t fill);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
};

// An interval timer. It runs from its screen's load to its unload; setting the interval restarts
// the count, also inside the timer's own tick. Precise, so 125 ticks of 1000 ms last 125 s.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, int intervalMs);

    void start();
    void stop();
    void setInterval(int ms);
    int interval() const { return timer_.interval(); }
    bool running() const { return timer_.isActive(); }
    // Milliseconds until the next tick.
    int remainingTime() const { return timer_.remainingTime(); }
    Qt::TimerType type() const { return timer_.timerType(); }
    bool singleShot() const { return timer_.isSingleShot(); }

signals:
    void tick();

private:
    QTimer timer_;
};

} // namespace thwonk
