#pragma once
// For tests that let a real message box appear instead of answering it through the responder:
// reads the box once its modal loop runs and presses a key in it, as the user would.

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// What a real box showed while it was open.
struct ShownBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    QRect frame;
    bool modal = false;
    bool closedByKey = false;
};

// Watches for the next message box from the moment it is made until it is destroyed; when the box
// is up, reads it and presses `key` in it. A box that the key does not close is closed without a
// button, so a failing test does not hang.
class RealBoxWatch : public QObject {
public:
    explicit RealBoxWatch(Qt::Key key) : key_(key)
    {
        connect(&poll_, &QTimer::timeout, this, &RealBoxWatch::look);
        poll_.start(0);
    }
    const ShownBox &Shown() const { return shown_; }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll_.stop();
        if (!QTest::qWaitForWindowExposed(box))
            return;
        shown_.seen = true;
        shown_.caption = box->windowTitle();
        shown_.text = box->text();
        shown_.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            shown_.buttons.append(button->text());
        shown_.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        shown_.frame = box->frameGeometry();
        shown_.modal = box->isModal();
        QTest::keyClick(box, key_);
        shown_.closedByKey = !box->isVisible();
        if (box->isVisible())
            box->done(-1);
    }

    Qt::Key key_;
    QTimer poll_;
    ShownBox shown_;
};
