/*
 * Supplies the application icon through a QIcon engine and sets it only after a widget's first
 * paint. For each request the engine picks a stored size, wraps its resource pixels in an image
 * and scales that when the sizes differ. A one-shot event filter, owned by the widget it watches,
 * does the deferred setting.
 */
#include "game_icon.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {

// Keep these ascending: Pick takes the first that is large enough and falls back on the last.
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A drawn size: its bare pixels, kept in the program's resources unpacked, so that
// making the image copies and decodes nothing.
QImage Drawn(int side) {
    // The image borrows these bytes, so they must be uncompressed and exactly four per pixel: 1024
    // for side 16.
    const QResource pixels(QStringLiteral(":/icon-%1.rgba").arg(side));
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression ||
        pixels.size() != qint64(side) * side * 4) return {};
    return QImage(pixels.data(), side, side, side * 4, QImage::Format_RGBA8888);
}

class GameIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new GameIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : Sizes) sizes << QSize(size, size);
        return sizes;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = Pick(size);
        // A 20x20 request picks 22 and is cut to 20x20; 300x300 picks 256 and stays 256x256.
        return QSize(side, side).boundedTo(size.expandedTo(QSize(1, 1)));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QImage drawn = Drawn(Pick(size));
        if (drawn.isNull() || drawn.size() == size) return QPixmap::fromImage(drawn);
        return QPixmap::fromImage(drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The smallest drawn size that covers `size`, or the largest.
    static int Pick(const QSize& size) {
        const int wanted = std::max(size.width(), size.height());
        for (int side : Sizes)
            if (side >= wanted) return side;
        return Sizes[std::size(Sizes) - 1];
    }
};

class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QWidget* firstPainted) : QObject(firstPainted) {
        firstPainted->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        watched->removeEventFilter(this);
        // The filter runs before the widget handles its paint event, so the work waits for the
        // event loop. If the widget dies first, this object and its pending call go too.
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(GameIcon());
            deleteLater();
        });
        return false;
    }
};

}  // namespace

QIcon GameIcon() { return QIcon(new GameIconEngine); }

void SetGameIconAfterFirstPaint(QWidget* firstPainted) { new IconAfterFirstPaint(firstPainted); }
