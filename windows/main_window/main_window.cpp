#include "main_window.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "about_window.h"
#include "accessibility.h"
#include "board_grid.h"
#include "classic_font.h"
#include "dialogs.h"
#include "menu_bar_style.h"
#include "modal_windows.h"
#include "name_codec.h"
#include "notifier.h"
#include "records_window.h"
#include "status_bar.h"
#include "words.h"

namespace {
constexpr int GridLeft = 2;
constexpr int GridTop = 0;
constexpr int MinClientWidth = 400;

}  // namespace

TForm1::TForm1(records::RecordsTable& records) : game_(*this, records) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Прыгунец!"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(classic_font::Font());
    // On a scaled screen the double-size rendering is drawn, not the small one blown up.
    if (qApp->devicePixelRatio() > 1.0 && knight_.load(QStringLiteral(":/knight@2x.bmp")))
        knight_.setDevicePixelRatio(2.0);
    else
        knight_.load(QStringLiteral(":/knight.bmp"));

    BuildBoard();
    BuildStatusBar();
    ConnectScreenReader();
    // The menu. Shortcuts act with exactly their modifiers (see eventFilter for the keypad).
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    BuildGameMenu(bar);
    BuildOptionsMenu(bar);
    BuildAboutItem(bar);

    // Neither resizable nor maximisable: the layout pins the window to its content.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    qApp->installEventFilter(this);

    // FormCreate.
    game_.SetTexts(GameTexts());
    game_.SeedFromClock();
    game_.SetBoardSize(5);
}

// The rules' texts in the player's language; the Russian ones are the rules' own.
game::Texts TForm1::GameTexts() {
    game::Texts texts;
    texts.PossibleMoves = tr("Возможно вариантов ").toStdString();
    texts.MovesMade = tr("Сделано движений ").toStdString();
    texts.BonusStart = tr("Вы заняли все поле! Бонус +").toStdString();
    texts.BonusEnd = tr(" движений!").toStdString();
    texts.NoMove = tr("Вам некуда больше двинуться!").toStdString();
    texts.RecordCaption = tr("Вы попали в рекорды!").toStdString();
    texts.RecordPrompt = tr("Ваше имя:").toStdString();
    const QString unknown = records::StorableName(tr("Неизвестный"));
    texts.UnknownName = unknown.toStdString();
    texts.UnknownNameStored = records::EncodeName(unknown);
    return texts;
}

// The board grid and what it asks of the game: drawing and presses.
void TForm1::BuildBoard() {
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(Client);
    DrawGrid1 = new BoardGrid(Client);
    DrawGrid1->setObjectName(QStringLiteral("DrawGrid1"));
    DrawGrid1->move(GridLeft, GridTop);
    DrawGrid1->onDrawCell = [this](QPainter& p, int col, int row, const QRect& rect) {
        DrawGrid1DrawCell(p, col, row, rect);
    };
    DrawGrid1->onMouseDown = [this](Qt::MouseButton, int x, int y) {
        const int col = game_.CurCol;
        const int row = game_.CurRow;
        const int moves = game_.MovesMade;
        game_.DrawGrid1MouseDown(x, y);
        // The grid repaints a cell entered with the left button itself; after any other
        // button the knight's new cell is repainted here, so the knight never goes missing.
        if (game_.MovesMade != moves || game_.CurCol != col || game_.CurRow != row) {
            DrawGrid1->invalidateCell(game_.CurCol, game_.CurRow);
            // A screen reader's player goes on from the knight, whatever button moved it.
            if (QAccessible::isActive()) SetCurrentCell(game_.CurRow, game_.CurCol);
        }
        notices_->Flush();
    };
    DrawGrid1->onMouseUp = [this](Qt::MouseButton, int, int) { game_.DrawGrid1MouseUp(); };
    DrawGrid1->setFocus();
}

// What a screen reader asks of the board and what its player's keys do there; the route
// is in accessibility/notifier.h.
void TForm1::ConnectScreenReader() {
    // Return on a cell is a press on it; a press that is no move says so.
    DrawGrid1->onEnter = [this](int col, int row) {
        const QPointer<BoardGrid> grid = DrawGrid1;
        const int moves = game_.MovesMade;
        const bool isMove = game_.IsMove(col, row);
        DrawGrid1->pressCell(col, row);
        if (grid && !isMove && game_.MovesMade == moves) notices_->Say(accessibility::words::NoMove());
    };
    DrawGrid1->onCursorKey = [this](bool moved) { notices_->CursorMoved(moved); };
    // Back on the board (at start, after a window closed) a screen reader's player starts
    // from the knight.
    DrawGrid1->onFocusIn = [this] {
        if (!QAccessible::isActive()) return;
        SetCurrentCell(game_.CurRow, game_.CurCol);
        notices_->FocusReturned();
    };
    DrawGrid1->facts.what = [this](int col, int row) {
        if (col == game_.CurCol && row == game_.CurRow) return tr("конь");
        if (game_.Board[col][row] > 0) return QString::number(game_.Board[col][row]);
        return tr("пусто");
    };
    DrawGrid1->facts.knight = [this] { return QPoint(game_.CurCol, game_.CurRow); };
    DrawGrid1->facts.canJump = [this](int col, int row) { return game_.IsMove(col, row); };
    // The knight's cell tells the counts too, so that landing on it speaks them.
    DrawGrid1->facts.description = [this](int col, int row) {
        if (col != game_.CurCol || row != game_.CurRow) return QString();
        return accessibility::words::Counts(*StatusBar1);
    };
}

void TForm1::BuildStatusBar() {
    StatusBar1 = new StatusBar(2, Client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setPanelText(0, tr("Возможно вариантов"));
    StatusBar1->setPanelText(1, tr("Сделано движений"));
    notices_ = std::make_unique<accessibility::Notifier>(DrawGrid1, StatusBar1);
}

void TForm1::BuildGameMenu(QMenuBar* bar) {
    QMenu* game1 = bar->addMenu(tr("Игра"));
    game1->setObjectName(QStringLiteral("Game1"));
    NewGame1 = game1->addAction(tr("Новая"));
    NewGame1->setObjectName(QStringLiteral("NewGame1"));
    NewGame1->setShortcut(QKeySequence(Qt::Key_Space));
    connect(NewGame1, &QAction::triggered, this, [this] { game_.NewGame(); });
    Records1 = game1->addAction(tr("Рекорды"));
    Records1->setObjectName(QStringLiteral("Records1"));
    Records1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(Records1, &QAction::triggered, this, [this] {
        if (form2_) modal::Exec(*form2_);
    });
    game1->addSeparator()->setObjectName(QStringLiteral("N1"));
    exit1 = game1->addAction(tr("Выход"));
    exit1->setObjectName(QStringLiteral("exit1"));
    exit1->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(exit1, &QAction::triggered, this, &QWidget::close);
}

void TForm1::BuildOptionsMenu(QMenuBar* bar) {
    QMenu* options = bar->addMenu(tr("Опции"));
    options->setObjectName(QStringLiteral("Options"));
    QMenu* sizes = options->addMenu(tr("Размер"));
    sizes->setObjectName(QStringLiteral("Fildcount1"));
    auto* sizeGroup = new QActionGroup(this);
    r5 = AddSize(sizes, sizeGroup, "r5", QStringLiteral("5 x 5"), Qt::Key_1, 5);
    r7 = AddSize(sizes, sizeGroup, "r7", QStringLiteral("7 x 7"), Qt::Key_2, 7);
    r9 = AddSize(sizes, sizeGroup, "r9", QStringLiteral("9x 9"), Qt::Key_3, 9);
    accessibility::SetName(r9, accessibility::words::Size(9));  // read as the others are
    r11 = AddSize(sizes, sizeGroup, "r11", QStringLiteral("11 x 11"), Qt::Key_4, 11);
    r13 = AddSize(sizes, sizeGroup, "r13", QStringLiteral("13 x 13"), Qt::Key_5, 13);
    r15 = AddSize(sizes, sizeGroup, "r15", QStringLiteral("15 x 15"), Qt::Key_6, 15);
    r5->setChecked(true);
    QMenu* begin = options->addMenu(tr("Начать"));
    begin->setObjectName(QStringLiteral("Begin1"));
    auto* startGroup = new QActionGroup(this);
    // A start item marks itself and sets the rule for the next game; it starts none. A
    // screen reader says the rule chosen, as a key gives no other sign of it.
    auto start = [this, begin](int mode) {
        return [this, begin, mode] {
            game_.SetStartMode(mode);
            const QAction* chosen = mode == game::StartRandom   ? Random1
                                    : mode == game::StartCentre ? Center1
                                                                : inbegin1;
            notices_->Say(accessibility::words::Joined({begin->title(), chosen->text()}));
        };
    };
    Random1 = AddChoice(begin, startGroup, "Random1", tr("Случайно"), Qt::Key_7, start(game::StartRandom));
    Center1 = AddChoice(begin, startGroup, "Center1", tr("По центру"), Qt::Key_8, start(game::StartCentre));
    inbegin1 = AddChoice(begin, startGroup, "inbegin1", tr("В углу"), Qt::Key_9, start(game::StartCorner));
    Random1->setChecked(true);
}

// "О программе" stands on the bar itself, its shortcut drawn beside it.
void TForm1::BuildAboutItem(QMenuBar* bar) {
    bar->setStyle(MenuBarShortcuts::Shared());
    About1 = bar->addAction(tr("О программе"));
    About1->setObjectName(QStringLiteral("About1"));
    About1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(About1, &QAction::triggered, this, [this] {
        if (about_) modal::Exec(*about_);
    });
}

TForm1::~TForm1() = default;

QAction* TForm1::AddChoice(QMenu* menu, QActionGroup* group, const char* name, const QString& caption, int key,
                          std::function<void()> apply) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setShortcut(QKeySequence(key));
    group->addAction(action);
    connect(action, &QAction::triggered, this, [action, apply = std::move(apply)] {
        action->setChecked(true);
        apply();
    });
    return action;
}

// A size item sets the board and starts a new game on it.
QAction* TForm1::AddSize(QMenu* menu, QActionGroup* group, const char* name, const QString& caption, int key,
                         int n) {
    return AddChoice(menu, group, name, caption, key, [this, n] { game_.SetBoardSize(n); });
}

QSize TForm1::FittedClientSize(int cols, int rows) {
    const int gridWidth = board::Extent(cols);
    const int gridHeight = board::Extent(rows);
    const int width = GridLeft + gridWidth + 2 < MinClientWidth ? MinClientWidth : GridLeft + gridWidth + 2;
    return {width, GridTop + gridHeight + 2 + StatusBar::Height};
}

void TForm1::FitBoard(int cols, int rows) {
    DrawGrid1->setGridSize(cols, rows);
    notices_->BoardReset();
    SizeClient(FittedClientSize(cols, rows));
    // Only the size follows, to the right and down from where the window stands, as far
    // as the screen allows. A maximized window keeps the size the compositor gave it, and
    // fits the board once restored.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    adjustSize();
    KeepOnScreen();
}

void TForm1::SizeClient(QSize client) {
    // A compositor at a fractional scale (a Wayland output at 1.5) resamples, and so blurs,
    // a window whose surface is no whole number of its pixels (197 logical rows at 1.5):
    // the window grows to the next size that is, the status bar staying at its bottom.
    const QWindow* window = windowHandle();
    const double ratio = window ? window->devicePixelRatio() : 1.0;
    if (ratio != std::floor(ratio)) {
        const QMargins frame = window->frameMargins();
        const QSize around = QSize(frame.left() + frame.right(), frame.top() + frame.bottom()) + size() - Client->size();
        const auto whole = [ratio](int pixels) {
            for (int more = 0; more < 8; ++more) {
                const double device = (pixels + more) * ratio;
                if (std::abs(device - std::round(device)) < 1e-6) return more;
            }
            return 0;
        };
        client += QSize(whole(client.width() + around.width()), whole(client.height() + around.height()));
    }
    Client->setFixedSize(client);
    StatusBar1->setGeometry(0, client.height() - StatusBar::Height, client.width(), StatusBar::Height);
}

bool TForm1::event(QEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    const bool fitted = !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (event->type() == QEvent::DevicePixelRatioChange && DrawGrid1 && fitted) {
        SizeClient(FittedClientSize(DrawGrid1->colCount(), DrawGrid1->rowCount()));
        adjustSize();
    }
#endif
    return QMainWindow::event(event);
}

void TForm1::KeepOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen || !isVisible()) return;
    // The frame as the window manager draws it, title bar included.
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint to = frame.topLeft();
    to.rx() -= std::max(0, frame.right() - area.right());
    to.ry() -= std::max(0, frame.bottom() - area.bottom());
    // Too large for the screen: the top-left corner and the title bar stay on it.
    to.rx() = std::max(to.x(), area.left());
    to.ry() = std::max(to.y(), area.top());
    if (to != frame.topLeft()) move(to);
}

void TForm1::SetCurrentCell(int row, int col) {
    DrawGrid1->setCurrentRow(row);
    DrawGrid1->setCurrentCol(col);
}

void TForm1::DrawCell(int col, int row) {
    DrawGrid1->invalidateCell(col, row);
    notices_->CellChanged(col, row);
}

bool TForm1::MouseToCell(int x, int y, int& col, int& row) const { return DrawGrid1->mouseToCell(x, y, col, row); }

void TForm1::SetStatusText(int panel, std::string_view text) {
    const QString now = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (now == StatusBar1->panelText(panel)) return;
    StatusBar1->setPanelText(panel, now);
    notices_->PanelChanged(panel);
}

void TForm1::ShowMessage(const std::string& text) {
    // The message's own event loop paints the cells that the last move changed. A screen
    // reader hears that move first, with the end, which a reader that does not speak the
    // message (it took the message's window for the one clicked) would never say; the
    // message has the final counts too.
    notices_->Flush(QString::fromStdString(text));
    dialogs::ShowMessage(this, QString::fromStdString(text), accessibility::words::Counts(*StatusBar1));
}

std::optional<std::string> TForm1::InputQuery(const std::string& caption, const std::string& prompt,
                                              const std::string& initial) {
    // The field shows the name as the file will hold it: no letter is changed after OK.
    auto answer = dialogs::InputBox(this, QString::fromStdString(caption), QString::fromStdString(prompt),
                                    QString::fromStdString(initial), &records::StorableName);
    if (!answer) return std::nullopt;
    return records::EncodeName(records::StorableName(*answer));
}

void TForm1::RefreshRecords() {
    if (form2_) form2_->RefreshRecords();
}

void TForm1::ShowRecords(int page) {
    if (!form2_) return;
    form2_->PageControl1()->setCurrentIndex(page);
    modal::Exec(*form2_);
}

void TForm1::DrawGrid1DrawCell(QPainter& p, int col, int row, const QRect& rect) {
    // The frame lies on the cell's own outermost pixels; the grid already filled the cell.
    FrameRect(p, rect, QColor(0, 0, 255));
    const int x = rect.left();
    const int y = rect.top();
    if (game_.Board[col][row] > 0) {
        p.setPen(QColor(0, 0, 128));
        p.setClipping(false);  // a long number runs past the cell, as it always has
        p.drawText(QPoint(x + 6, y + 6 + p.fontMetrics().ascent()), QString::number(game_.Board[col][row]));
    }
    if (col == game_.CurCol && row == game_.CurRow) p.drawPixmap(x, y, knight_);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // FormClose: the records are saved however the window closes; a failure is shown, and it closes anyway.
    if (form2_) form2_->SaveRecords();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Qt lets a keypad digit stand in for a digit shortcut; here it must not.
    if (event->type() == QEvent::ShortcutOverride &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
