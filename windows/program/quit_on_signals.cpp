#include "quit_on_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>

#include "main_window.h"
#include "records_file.h"
#include "records_window.h"

namespace {

int wakeFds[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
    // A save waiting for another game's lock gives up, so that the event loop gets the signal now.
    records::InterruptLockWait();
    errno = saved;
}

// Closes the topmost modal window, one at a time: closing one may open the next
// (a finished game's prompt is followed by the records window).
void CloseDialogsThenMain(TForm1& main) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(10, &main, [&main] { CloseDialogsThenMain(main); });
        return;
    }
    main.close();
}

}  // namespace

void QuitOnSignals(TForm1& main, TForm2& records) {
    if (wakeFds[0] >= 0 || ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &main);
    QObject::connect(notifier, &QSocketNotifier::activated, &main, [&main, &records] {
        char buf[16];
        while (::read(wakeFds[0], buf, sizeof buf) > 0) {
        }
        records.SetReportToStandardError(true);
        // Out of the notifier's own call, so that nested event loops unwind normally.
        QTimer::singleShot(0, &main, [&main] { CloseDialogsThenMain(main); });
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}
