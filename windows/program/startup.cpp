/*
 * Sets up the application-wide font and accessibility hooks, then builds the windows around one
 * shared records table. The returned struct holds that table and the main window, which owns the
 * other two. Destroying it ends all three.
 */
#include "startup.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>

#include "about_window.h"
#include "accessibility.h"
#include "board_grid.h"
#include "classic_font.h"
#include "fixed_size_windows.h"
#include "game_icon.h"
#include "main_window.h"
#include "records_window.h"

GameWindows::GameWindows() = default;
// Defined here because deleting form1 needs the complete TForm1; form1 goes before records, which
// form2 refers to.
GameWindows::~GameWindows() = default;

std::unique_ptr<GameWindows> StartUp(const std::string& recordsPath, bool createFolder) {
    classic_font::UseForApplication();
    FixedSizeWindows::Install();
    accessibility::Install();

    auto w = std::make_unique<GameWindows>();
    w->form1 = std::make_unique<TForm1>(w->records);
    w->about = new TAboutForm(w->form1.get());
    w->form2 = new TForm2(w->records, w->form1.get(), recordsPath, createFolder);
    w->form1->setAboutWindow(w->about);
    w->form1->setRecordsWindow(w->form2);

    // Centred on the desktop with the first game's size; never moved by the program again.
    TForm1& main = *w->form1;
    main.adjustSize();
    if (QScreen* screen = main.screen()) {
        const QRect desk = screen->availableGeometry();
        // A window wider than the desktop starts at 0: 300 on 200 gives -50, raised to 0.
        main.move(std::max(0, desk.left() + (desk.width() - main.width()) / 2),
                  std::max(0, desk.top() + (desk.height() - main.height()) / 2));
    }
    SetGameIconAfterFirstPaint(main.DrawGrid1);
    main.show();
    return w;
}
