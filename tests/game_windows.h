// The game's three windows made as the game makes them, over a records file in a folder of
// the test's own: what the widget tests play on.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "about_window.h"
#include "board_grid.h"
#include "byte_path.h"
#include "main_window.h"
#include "records_table.h"
#include "records_window.h"

// How long a window may take to show: generous, since a busy machine is slow, not broken.
inline constexpr int WindowWaitMs = 30000;

struct WindowsUnderTest {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("records.gph"));
    records::RecordsTable table{};
    std::unique_ptr<TForm1> form1;
    TAboutForm* about = nullptr;
    TForm2* form2 = nullptr;

    // Makes the windows and shows the main one, with the board's focus; `active` waits
    // until it is the active window too. Says what never came.
    ::testing::AssertionResult MakeWindows(bool active = true) {
        if (!dir.isValid()) return ::testing::AssertionFailure() << "no folder for the records";
        form1 = std::make_unique<TForm1>(table);
        about = new TAboutForm(form1.get());
        form2 = new TForm2(table, form1.get(), B(path));
        form1->setAboutWindow(about);
        form1->setRecordsWindow(form2);
        form1->show();
        if (!QTest::qWaitForWindowExposed(form1.get(), WindowWaitMs))
            return ::testing::AssertionFailure() << "the main window was never shown";
        if (active) {
            form1->activateWindow();
            if (!QTest::qWaitForWindowActive(form1.get(), WindowWaitMs))
                return ::testing::AssertionFailure() << "the main window never became active";
        }
        form1->DrawGrid1->setFocus();
        return ::testing::AssertionSuccess();
    }

    game::Game& G() { return form1->Game(); }
    static QPoint CellCentre(int col, int row) {
        return {BoardGrid::Border + 31 * col + 15, BoardGrid::Border + 31 * row + 15};
    }
    void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(form1->DrawGrid1, button, {}, CellCentre(col, row));
    }
};
