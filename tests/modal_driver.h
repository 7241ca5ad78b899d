// Answers modal windows as they open: each new one goes to the next handler.
// Handlers must not block; anything that opens a further window is posted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

class ModalDriver : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    ModalDriver() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

    void Then(Handler h) { handlers_.push_back(std::move(h)); }
    // Windows of this name are left alone: a test that opens one itself need not answer it.
    void Ignore(const QString& objectName) { ignored_ << objectName; }
    int Seen() const { return seen_; }
    bool Done() const { return handlers_.empty(); }

private:
    void Poll() {
        std::erase_if(open_, [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || ignored_.contains(w->objectName())) return;
        for (auto& o : open_)
            if (o == w) return;
        open_.push_back(w);
        // The same dialog may be shown again at once; its closing ends this showing.
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            QObject::connect(
                dialog, &QDialog::finished, this,
                [this, dialog] { std::erase_if(open_, [dialog](const QPointer<QWidget>& o) { return o == dialog; }); },
                Qt::SingleShotConnection);
        }
        ++seen_;
        if (qEnvironmentVariableIsSet("MODAL_DRIVER_DEBUG")) fprintf(stderr, "modal %d: %s %s\n", seen_, qPrintable(w->objectName()), qPrintable(w->windowTitle()));
        if (handlers_.empty()) {
            ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString() << " \""
                          << w->windowTitle().toStdString() << "\"";
            QTimer::singleShot(0, w, [w] { w->close(); });
            return;
        }
        Handler h = std::move(handlers_.front());
        handlers_.pop_front();
        h(w);
    }

    QTimer timer_;
    std::deque<Handler> handlers_;
    std::vector<QPointer<QWidget>> open_;
    QStringList ignored_;
    int seen_ = 0;
};
