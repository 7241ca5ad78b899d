// The About window: the picture and the scrolling credits.
#pragma once

#include "dialogs.h"

class QLabel;
class QPushButton;
class ScrollingPanel;

class TAboutForm : public FixedDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* mainWindow);

    // Built, and the picture decoded, when first needed rather than at start-up.
    QLabel* Image1();
    ScrollingPanel* SecretPanel1();
    QPushButton* Button1();

    static QStringList Credits();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    void Build() override;

private:
    QLabel* image_ = nullptr;
    ScrollingPanel* panel_ = nullptr;
    QPushButton* button_ = nullptr;
};
