#include "scrolling_panel.h"

#include <QEvent>
#include <QPainter>

ScrollingPanel::ScrollingPanel(QWidget* parent) : QWidget(parent) {
    // The credits' font; the panel repaints itself whole on every step, so it is opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(TickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ScrollingPanel::tick);
}

void ScrollingPanel::setLines(const QStringList& lines) {
    lines_ = lines;
    update();
}

int ScrollingPanel::lineHeight() const { return fontMetrics().height(); }

void ScrollingPanel::setActive(bool on) {
    if (on) {
        offset_ = textArea().height();
        shown_ = true;
        timer_.start();
    } else {
        timer_.stop();
        shown_ = false;
    }
    update();
}

void ScrollingPanel::tick() {
    --offset_;
    // Cycled: once the last line is gone above the top, start again from below.
    if (offset_ + lineHeight() * lines_.size() <= 0) offset_ = textArea().height();
    update(textArea());
}

void ScrollingPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

void ScrollingPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = textArea();
    // The panel's own light face whatever the desktop palette: the credits are blue on it.
    p.fillRect(rect(), Face);
    // Lowered bevel: shadow above and left, highlight below and right.
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(Qt::white);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    if (!shown_) return;

    p.setClipRect(area);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const int h = lineHeight();
    for (int i = 0; i < lines_.size(); ++i) {
        const QRect line(area.left(), area.top() + offset_ + i * h, area.width(), h);
        if (line.bottom() < area.top() || line.top() > area.bottom()) continue;
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, lines_[i]);
    }
}
