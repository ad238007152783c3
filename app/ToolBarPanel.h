#pragma once
// The main window's tool bar: a strip whose buttons stand at fixed places, with an etched line
// along its top edge separating it from the menu bar.

#include <QWidget>

class ToolBarPanel : public QWidget {
    Q_OBJECT
public:
    explicit ToolBarPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
