#include "scrolling_panel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

ScrollingPanel::ScrollingPanel(QWidget* parent) : QWidget(parent) {
    // The credits' font; the panel repaints itself whole on every step, so it is opaque.
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(TickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ScrollingPanel::tick);
}

void ScrollingPanel::setLines(const QStringList& lines) {
    lines_ = lines;
    text_ = QPixmap();
    update();
}

int ScrollingPanel::lineHeight() const {
    if (lineHeight_ == 0) lineHeight_ = fontMetrics().height();
    return lineHeight_;
}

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
    if (offset_ + lineHeight() * lines_.size() <= 0) {
        offset_ = textArea().height();
        update(textArea());
        return;
    }
    // The text moves up by a pixel: what is on screen moves with it, and only the row
    // that comes into view at the bottom is painted.
    scroll(0, -1, textArea());
}

void ScrollingPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        text_ = QPixmap();
        lineHeight_ = 0;
        update();
    }
    QWidget::changeEvent(event);
}

void ScrollingPanel::resizeEvent(QResizeEvent* event) {
    text_ = QPixmap();
    QWidget::resizeEvent(event);
}

const QPixmap& ScrollingPanel::Text() {
    const qreal dpr = devicePixelRatioF();
    if (!text_.isNull() && text_.devicePixelRatio() == dpr) return text_;
    const QRect area = textArea();
    const int h = lineHeight();
    text_ = QPixmap(QSize(area.width(), std::max(1, h * int(lines_.size()))) * dpr);
    text_.setDevicePixelRatio(dpr);
    text_.fill(Face);
    QPainter p(&text_);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < lines_.size(); ++i)
        p.drawText(QRect(0, i * h, area.width(), h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, lines_[i]);
    return text_;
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
    p.drawPixmap(area.left(), area.top() + offset_, Text());
}
