// Answers modal windows as they open: each new one goes to the next handler.
// Handlers must not block; anything that opens a further window is posted.
// A window that is waited for and does not come within 30 seconds fails the test
// with its name, and every modal window is then closed, so that no exec() waits for ever.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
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
        sinceLast_.start();
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

    // `what`: the window the handler is for, named in the failure if it never opens.
    void Then(Handler h, QString what = {}) {
        if (what.isEmpty()) what = QStringLiteral("modal window number %1").arg(seen_ + int(handlers_.size()) + 1);
        if (handlers_.empty()) sinceLast_.restart();
        handlers_.push_back(std::move(h));
        awaited_.push_back(std::move(what));
    }
    // Windows of this name are left alone: a test that opens one itself need not answer it.
    void Ignore(const QString& objectName) { ignored_ << objectName; }
    int Seen() const { return seen_; }
    bool Done() const { return handlers_.empty(); }

private:
    static constexpr int WaitMs = 30000;  // generous: a busy machine is slow, not broken

    void Poll() {
        std::erase_if(open_, [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
        QWidget* w = QApplication::activeModalWidget();
        if (!handlers_.empty() && sinceLast_.elapsed() > WaitMs) {
            GiveUp();
            return;
        }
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
        lastSeen_ = QStringLiteral("number %1, %2 \"%3\"").arg(seen_).arg(w->objectName(), w->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(w)) lastSeen_ += QStringLiteral(": ") + box->text();
        if (qEnvironmentVariableIsSet("MODAL_DRIVER_DEBUG")) fprintf(stderr, "modal %d: %s %s\n", seen_, qPrintable(w->objectName()), qPrintable(w->windowTitle()));
        if (handlers_.empty()) {
            ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString() << " \""
                          << w->windowTitle().toStdString() << "\"";
            QTimer::singleShot(0, w, [w] { w->close(); });
            return;
        }
        Handler h = std::move(handlers_.front());
        handlers_.pop_front();
        awaited_.pop_front();
        sinceLast_.restart();
        h(w);
    }

    void GiveUp() {
        ADD_FAILURE() << "waited " << WaitMs / 1000 << " s for " << awaited_.front().toStdString()
                      << ", which never opened; the last one to open was "
                      << (lastSeen_.isEmpty() ? std::string("none") : lastSeen_.toStdString());
        handlers_.clear();
        awaited_.clear();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || !top->isModal()) continue;
            if (auto* dialog = qobject_cast<QDialog*>(top))
                dialog->reject();
            else
                top->close();
        }
    }

    QTimer timer_;
    std::deque<Handler> handlers_;
    std::deque<QString> awaited_;
    QElapsedTimer sinceLast_;
    QString lastSeen_;
    std::vector<QPointer<QWidget>> open_;
    QStringList ignored_;
    int seen_ = 0;
};
