// The main window's status bar: fixed panels 200 pixels wide, no size grip.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class StatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 19;
    static constexpr int PanelWidth = 200;

    explicit StatusBar(int panels, QWidget* parent = nullptr);
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const { return texts_.value(panel); }
    int panelCount() const { return int(texts_.size()); }

    // Told the region of every paint, for the repaint tests and benchmarks.
    std::function<void(const QRegion&)> onPainted;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList texts_;
};
