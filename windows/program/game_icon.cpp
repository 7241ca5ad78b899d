/*
 * Supplies the application's icon from PNG resources through an icon engine that picks a drawn
 * size and scales it where needed. The engines share one process-wide set of images, decoded
 * together on the first request. IconAfterFirstPaint sets the icon after a widget's first paint,
 * and on X11 starts the decoding early on another thread.
 */
#include "game_icon.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Every drawn size, decoded once, by whoever asks first.
class IconImages {
public:
    // `side` must be one of Sizes: any other would make operator[] insert into a map that threads
    // share. A caller arriving during the decoding waits in call_once; afterwards the map is only
    // read.
    const QImage& At(int side) {
        std::call_once(once_, [this] {
            for (int size : Sizes) images_[size].load(QStringLiteral(":/icon-%1.png").arg(size), "PNG");
        });
        return images_[side];
    }

private:
    std::once_flag once_;
    std::map<int, QImage> images_;
};

// Never destroyed: a decoding thread may still be at work while the process ends.
IconImages& Images() {
    static IconImages* const images = new IconImages;
    return *images;
}

class GameIconEngine : public QIconEngine {
public:
    QIconEngine* clone() const override { return new GameIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : Sizes) sizes << QSize(size, size);
        return sizes;
    }
    // Never larger than asked: for 20x20 Pick gives 22, cut back to 20x20; for 300x300 it gives
    // 256, which stays.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = Pick(size);
        return QSize(side, side).boundedTo(size.expandedTo(QSize(1, 1)));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QImage& drawn = Images().At(Pick(size));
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

// A child of the widget it watches, so it goes with that widget if no paint ever comes; otherwise
// it deletes itself once the icon is set.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QWidget* firstPainted) : QObject(firstPainted) {
        // Asking for any one size decodes them all.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            decoded_ = std::async(std::launch::async, [] { Images().At(Sizes[0]); });
        firstPainted->installEventFilter(this);
    }
    ~IconAfterFirstPaint() override {
        // Not valid where no thread was started.
        if (decoded_.valid()) decoded_.wait();
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        watched->removeEventFilter(this);
        // Runs from the event loop, after the paint event has been delivered; returning false
        // below lets the widget paint as usual.
        QTimer::singleShot(0, this, [this] {
            QApplication::setWindowIcon(GameIcon());
            deleteLater();
        });
        return false;
    }

    std::future<void> decoded_;
};

}  // namespace

QIcon GameIcon() { return QIcon(new GameIconEngine); }

void SetGameIconAfterFirstPaint(QWidget* firstPainted) { new IconAfterFirstPaint(firstPainted); }
