#include "records_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "dialogs.h"
#include "name_codec.h"

namespace {
constexpr int RowHeight = 19;
constexpr int ColumnWidth = 150;
const char* const TabCaptions[records::SizeCount] = {"5 x 5", "7 x 7", "9 x 9", "11 x 11", "13 x 13", "15 x 15"};

// While a save waits for another game's lock the windows keep painting; what the player
// types or clicks meanwhile waits for the save.
void KeepPaintingWhileSavesWait() {
    static const bool set = [] {
        records::SetLockWaitLoop([](const std::function<bool()>& over) {
            const QCoreApplication* app = QCoreApplication::instance();
            if (!app || QThread::currentThread() != app->thread()) return;
            QEventLoop loop;
            QTimer tick;
            tick.setTimerType(Qt::PreciseTimer);
            QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
                if (over()) loop.quit();
            });
            tick.start(1);
            if (!over()) loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        });
        return true;
    }();
    (void)set;
}
}

TForm2::TForm2(records::RecordsTable& records, QWidget* mainWindow, const std::string& path, bool createFolder)
    : FixedDialog(mainWindow, QStringLiteral("Form2"), tr("Рекорды"), QSize(274, 265)),
      records_(records),
      file_(path, createFolder) {
    KeepPaintingWhileSavesWait();
    // FormCreate: the defaults, then the file. The grids are filled when they are built.
    records::SetDefaults(records_);
    file_.Load(records_);
}

QTabWidget* TForm2::PageControl1() {
    EnsureBuilt();
    return pageControl_;
}

QTableWidget* TForm2::StringGrid(int sizeIndex) {
    EnsureBuilt();
    return grids_[sizeIndex - 1];
}

QPushButton* TForm2::Button1() {
    EnsureBuilt();
    return button1_;
}

QPushButton* TForm2::Button2() {
    EnsureBuilt();
    return button2_;
}

// One tab: a table of ten rows of a name and a score.
QWidget* TForm2::BuildPage(int s) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(s));
    auto* grid = new QTableWidget(records::EntriesPerSize, 2, page);
    grid->setObjectName(QStringLiteral("StringGrid%1").arg(s));
    grid->setGeometry(7, 7, 247, 184);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideNone);  // a long text is cut at the cell's edge
    // A sunken border of two pixels; rows of 19 and columns of 150 pixels, each with
    // its one-pixel line, which a table view counts in the section.
    grid->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    grid->setLineWidth(2);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(RowHeight + 1);
    // The fixed header row: flat, in the button face, its texts from the left like the cells'.
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultSectionSize(ColumnWidth + 1);
    header->setFixedHeight(RowHeight + 1);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setTextElideMode(Qt::ElideNone);
    for (int row = 0; row < records::EntriesPerSize; ++row)
        for (int col = 0; col < 2; ++col) grid->setItem(row, col, new QTableWidgetItem);
    return page;
}

void TForm2::Build() {
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    pageControl_->setGeometry(4, 7, 266, 221);
    for (int s = 1; s <= records::SizeCount; ++s)
        pageControl_->addTab(BuildPage(s), QString::fromLatin1(TabCaptions[s - 1]));
    pageControl_->setCurrentIndex(0);
    // Six tabs side by side in 266 pixels, with no scroll arrows.
    pageControl_->tabBar()->setUsesScrollButtons(false);
    pageControl_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 4px; margin: 0; }"
        "QHeaderView::section { background: palette(button); color: palette(button-text); border: none;"
        " border-right: 1px solid palette(mid); border-bottom: 1px solid palette(mid); padding: 0 0 0 2px; }"));
    BuildButtons();

    // Each grid is found by its name, whatever its case, and gets its headers.
    FindGrids();
    FillGrids();
}

void TForm2::BuildButtons() {
    button1_ = new QPushButton(tr("Ок"), this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button1_->setGeometry(4, 234, 79, 27);
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, &QDialog::accept);
    button2_ = new QPushButton(tr("Очистить"), this);
    button2_->setObjectName(QStringLiteral("Button2"));
    button2_->setGeometry(192, 234, 79, 27);
    button2_->setAutoDefault(false);
    connect(button2_, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::FindGrids() {
    const auto grids = findChildren<QTableWidget*>();
    for (int s = 1; s <= records::SizeCount; ++s) {
        const QString name = QStringLiteral("stringgrid%1").arg(s);
        auto found = std::find_if(grids.begin(), grids.end(), [&](QTableWidget* g) {
            return g->objectName().compare(name, Qt::CaseInsensitive) == 0;
        });
        grids_[s - 1] = *found;
        grids_[s - 1]->setHorizontalHeaderLabels({tr("Имя"), tr("Движения")});
    }
}

void TForm2::FillGrids() {
    if (!pageControl_) return;  // built later, filled then
    for (int s = 1; s <= records::SizeCount; ++s) {
        for (int k = 1; k <= records::EntriesPerSize; ++k) {
            const auto& entry = records_.At(s, k);
            // Items show their text literally: a name is never read as markup.
            grids_[s - 1]->item(k - 1, 0)->setText(records::DecodeName(entry.NameBytes()));
            grids_[s - 1]->item(k - 1, 1)->setText(QString::number(entry.Moves()));
        }
    }
}

void TForm2::SaveRecords() {
    // Asked again by a timer while this save waits for the lock: done once this one is.
    if (saving_) {
        saveAgain_ = true;
        return;
    }
    do {
        saveAgain_ = false;
        saving_ = true;
        // A save merges with what other games wrote meanwhile: the grids show what the file now holds.
        const bool saved = file_.Save(records_);
        saving_ = false;
        FillGrids();
        if (saved) continue;
        const QString message = tr("Не могу записать рекорды");
        if (reportToStandardError_)
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        else
            dialogs::ShowMessage(this, message);
    } while (saveAgain_);
}

void TForm2::RefreshRecords() {
    if (saving_) return;  // a timer run while a save waits: that save reads the file anyway
    saving_ = true;
    file_.Refresh(records_);
    saving_ = false;
    FillGrids();
}

void TForm2::FormActivate() {
    FillGrids();
    SaveRecords();
}

void TForm2::Button2Click() {
    if (!dialogs::Confirm(this, tr("Действительно хотите очистить рекорды?"))) return;
    saving_ = true;
    file_.Clear(records_);
    saving_ = false;
    FormActivate();
    SaveRecords();
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // Once per showing, after the window is up, so that a failure message stands over it.
    const int showing = ++showing_;
    QTimer::singleShot(0, this, [this, showing] {
        if (showing == showing_ && isVisible()) FormActivate();
    });
}
