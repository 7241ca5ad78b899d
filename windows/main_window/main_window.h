// The main window: menu, board and status bar around the game's rules.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <memory>

#include "game.h"
#include "records_table.h"

namespace accessibility {
class Notifier;
}
class BoardGrid;
class QAction;
class QActionGroup;
class QMenuBar;
class StatusBar;
class TAboutForm;
class TForm2;

class TForm1 : public QMainWindow, public game::GameView {
    Q_OBJECT
public:
    explicit TForm1(records::RecordsTable& records);
    ~TForm1() override;

    void setRecordsWindow(TForm2* form2) { form2_ = form2; }
    void setAboutWindow(TAboutForm* about) { about_ = about; }
    game::Game& Game() { return game_; }

    BoardGrid* DrawGrid1 = nullptr;
    StatusBar* StatusBar1;
    QWidget* Client;  // the window below its menu bar

    QAction *NewGame1, *Records1, *exit1, *About1;
    QAction *r5, *r7, *r9, *r11, *r13, *r15;
    QAction *Random1, *Center1, *inbegin1;

    // The client size the board calls for: grid at (2, 0), status bar below it.
    static QSize FittedClientSize(int cols, int rows);
    // The rules' texts in the player's language (the translator installed now).
    static game::Texts GameTexts();

    // game::GameView
    void FitBoard(int cols, int rows) override;
    void SetCurrentCell(int row, int col) override;
    void DrawCell(int col, int row) override;
    bool MouseToCell(int x, int y, int& col, int& row) const override;
    void SetStatusText(int panel, std::string_view text) override;
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                          const std::string& initial) override;
    void ShowRecords(int page) override;
    void RefreshRecords() override;

    void DrawGrid1DrawCell(QPainter& painter, int col, int row, const QRect& rect);

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildBoard();
    void BuildStatusBar();
    void ConnectScreenReader();
    void BuildGameMenu(QMenuBar* bar);
    void BuildOptionsMenu(QMenuBar* bar);
    void BuildAboutItem(QMenuBar* bar);
    // A checkable item of a radio group: marks itself, then applies its choice.
    QAction* AddChoice(QMenu* menu, QActionGroup* group, const char* name, const QString& caption, int key,
                       std::function<void()> apply);
    // Moves the window left or up as little as needed to bring it wholly onto its screen.
    void KeepOnScreen();
    // The client area at `client`, or a logical pixel or two larger where the window's
    // device pixels would not come out whole at a fractional scale.
    void SizeClient(QSize client);
    QAction* AddSize(QMenu* menu, QActionGroup* group, const char* name, const QString& caption, int key, int n);

    game::Game game_;
    TForm2* form2_ = nullptr;
    TAboutForm* about_ = nullptr;
    QPixmap knight_;
    std::unique_ptr<accessibility::Notifier> notices_;
};
