// The records window: six tabs of ten scorers each, saved every time it is shown.
#pragma once

#include <QString>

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
           const QString& path = records::DefaultRecordsPath);

    // The window's widgets are built when first needed, not at start-up.
    QTabWidget* PageControl1();
    QTableWidget* StringGrid(int sizeIndex);  // StringGrid1 … StringGrid6
    QPushButton* Button1();
    QPushButton* Button2();

    // Fills the grids and saves the file; runs once each time the window is shown.
    void FormActivate();
    // Writes the table; a failure is shown as "Не могу записать рекорды".
    void SaveRecords();
    // Clear, after confirmation.
    void Button2Click();
    void FillGrids();

protected:
    void showEvent(QShowEvent* event) override;
    void Build() override;

private:
    QTabWidget* pageControl_ = nullptr;
    QTableWidget* grids_[records::SizeCount] = {};
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    records::RecordsTable& records_;
    QString path_;
    int showing_ = 0;  // tells a pending activation from one of an earlier showing
};
