/*
 * Draws a row of equally wide text panels and limits repainting to what changed. setPanelText
 * stores a text and schedules its panel's strip; paintEvent redraws the panels that the region
 * touches, then reports the region through onPainted.
 */
#include "status_bar.h"

#include <QPaintEvent>
#include <QPainter>


StatusBar::StatusBar(int panels, QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < panels; ++i) texts_ << QString();
    setFixedHeight(Height);
}

void StatusBar::setPanelText(int panel, const QString& text) {
    // An index out of range is ignored, and an unchanged text schedules no repaint.
    if (panel < 0 || panel >= texts_.size() || texts_[panel] == text) return;
    texts_[panel] = text;
    // Panel 1 covers x from 200 to 399.
    update(QRect(panel * PanelWidth, 0, PanelWidth, Height));
}

void StatusBar::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Painting is clipped to the event's region, so panels skipped below keep their pixels even
    // inside this bounding rectangle.
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    for (int i = 0; i < texts_.size(); ++i) {
        // Each panel is a lowered box with a pixel of room to its neighbour; only the
        // panels the region touches are drawn.
        const QRect box(i * PanelWidth, 2, PanelWidth - 2, Height - 2);
        if (!event->region().intersects(QRect(i * PanelWidth, 0, PanelWidth, Height))) continue;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(box.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, texts_[i]);
    }
    if (onPainted) onPainted(event->region());
}
