// Прыгунец!: start-up creates the three windows in order and runs until the main one closes.
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <algorithm>

#include "about_window.h"
#include "main_window.h"
#include "records_table.h"
#include "records_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/icon.png")));

    // Every byte zero until the records window sets the defaults and loads the file.
    records::RecordsTable records{};

    TForm1 form1(records);  // starts the first game
    auto* about = new TAboutForm(&form1);
    auto* form2 = new TForm2(records, &form1);  // loads records.gph
    form1.setAboutWindow(about);
    form1.setRecordsWindow(form2);

    // Centred on the desktop with the first game's size; never moved by the program again.
    form1.adjustSize();
    if (QScreen* screen = form1.screen()) {
        const QRect desk = screen->availableGeometry();
        form1.move(std::max(0, desk.left() + (desk.width() - form1.width()) / 2),
                   std::max(0, desk.top() + (desk.height() - form1.height()) / 2));
    }
    form1.show();
    return app.exec();
}
