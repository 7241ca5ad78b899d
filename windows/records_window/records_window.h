// The records window: six tabs of ten scorers each. It owns the records file, and every
// save of it goes through SaveRecords, at these times only:
//  - each time the window is shown (FormActivate): at a game's end, or by Ctrl+R, and
//    after its Clear;
//  - when the main window closes, however it closes (TForm1::closeEvent): its Exit
//    command, its close button, or a signal (program/quit_on_signals.h closes the open
//    windows as Cancel would, then the main window).
// A failure is shown as "Не могу записать рекорды", and the window closes all the same;
// once the program is ending on a signal nobody may be there to see it, and it goes to
// standard error instead. The file is records.gph in the current folder, or with
// --user-data the one in the user's data folder (main.cpp), whose folder the first save
// makes.
#pragma once

#include <string>

#include "dialogs.h"
#include "records_file.h"
#include "records_table.h"

class QPushButton;
class QTabWidget;
class QTableWidget;

class TForm2 : public FixedDialog {
    Q_OBJECT
public:
    TForm2(records::RecordsTable& records, QWidget* mainWindow,
           const std::string& path = records::DefaultRecordsPath, bool createFolder = false);

    // The window's widgets are built when first needed, not at start-up.
    QTabWidget* PageControl1();
    QTableWidget* StringGrid(int sizeIndex);  // StringGrid1 … StringGrid6
    QPushButton* Button1();
    QPushButton* Button2();

    // Fills the grids and saves the file; runs once each time the window is shown.
    void FormActivate();
    // Writes the table; a failure is shown as "Не могу записать рекорды", or written to
    // standard error once the program is ending on a signal and nobody may be there to see it.
    void SaveRecords();
    void SetReportToStandardError(bool on) { reportToStandardError_ = on; }
    // The table as the file holds it now, with this run's changes: another game may have
    // written it since. Nothing is shown when the file cannot be read.
    void RefreshRecords();
    // Clear, after confirmation.
    void Button2Click();
    void FillGrids();

protected:
    void showEvent(QShowEvent* event) override;
    void Build() override;

private:
    QWidget* BuildPage(int sizeIndex);
    void BuildButtons();
    void FindGrids();

    QTabWidget* pageControl_ = nullptr;
    QTableWidget* grids_[records::SizeCount] = {};
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    records::RecordsTable& records_;
    records::RecordsFile file_;
    bool reportToStandardError_ = false;
    bool saving_ = false;     // a save or a re-read is waiting for the file
    bool saveAgain_ = false;  // and another save was asked for meanwhile
    int showing_ = 0;  // tells a pending activation from one of an earlier showing
};
