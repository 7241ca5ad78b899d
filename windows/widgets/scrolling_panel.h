// A lowered panel whose centred lines rise one pixel per tick and start again from
// below once the last has left the top. Switched off, it shows no text.
#pragma once

#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class ScrollingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int TickMs = 30;
    static constexpr int Bevel = 1;
    static constexpr QColor Face{240, 240, 240};

    explicit ScrollingPanel(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const { return lines_; }

    bool active() const { return timer_.isActive(); }
    // On: the first line is placed just below the lower edge of the text area.
    void setActive(bool on);

    // The first line's top, relative to the top of the text area.
    int offset() const { return offset_; }
    QRect textArea() const { return rect().adjusted(Bevel, Bevel, -Bevel, -Bevel); }
    int lineHeight() const;

    // One step of the scroll; the timer calls it.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The lines drawn once, one under the other; a step only moves the picture.
    const QPixmap& Text();
    QPixmap text_;
    mutable int lineHeight_ = 0;  // of the font, measured once

    QStringList lines_;
    QTimer timer_;
    int offset_ = 0;
    bool shown_ = false;
};
