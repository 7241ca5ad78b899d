// The About window: the picture and the scrolling credits.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class ScrollingPanel;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* mainWindow);

    // Built, and the picture decoded, when first needed rather than at start-up.
    QLabel* Image1();
    ScrollingPanel* SecretPanel1();
    QPushButton* Button1();

    static QStringList Credits();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public slots:
    void reject() override;  // Escape closes with OK, like the button

private:
    void Build();

    QLabel* image_ = nullptr;
    ScrollingPanel* panel_ = nullptr;
    QPushButton* button_ = nullptr;
    QWidget* mainWindow_;
    bool placed_ = false;
};
