#pragma once
// The main window Form1: the catalogue in an editable grid, with the menu bar, tool bar and
// status bar from which every command starts. It owns the catalogue's data components; its
// handlers are short and call the components directly.

#include "ui_Unit1.h"

#include <QMainWindow>

class TADOConnection;
class TADOTable;
class TDataSource;
class TAutoIncField;
class TWideStringField;

class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TADOConnection *ADOConnection1 = nullptr;
    TADOTable *ADOTable1 = nullptr;
    TDataSource *DataSource1 = nullptr;
    TAutoIncField *ADOTable1Key = nullptr;
    TWideStringField *ADOTable1DSDesigner = nullptr;
    TWideStringField *ADOTable1DSDesigner2 = nullptr;
    TWideStringField *ADOTable1DSDesigner3 = nullptr;
    TWideStringField *ADOTable1DSDesigner4 = nullptr;
    TWideStringField *ADOTable1DSDesigner5 = nullptr;
    TWideStringField *ADOTable1DSDesigner6 = nullptr;
    TWideStringField *ADOTable1DSDesigner7 = nullptr;
    TWideStringField *ADOTable1ISBN = nullptr;

    // The handlers carry the designer's names. Where a menu item and a tool button share a
    // command, one handler does the work and the other is a one-line forwarder that calls it on
    // Form1, so both triggers run the same code:
    //   Файл:       MSExcel1 export to a workbook, N3 print, N2 exit
    //   Таблица:    N16 add record, N17 delete record, N18 save changes (forward to
    //               SpeedButton1/2/3), N20 show all, N19 search
    //   Сортировка: N5 УДК, N6 ББК, N7 Автор, N8 Название, N9 Издательство, N10 Год,
    //               N11 Объем, ISBN1 ISBN
    //   Справка:    N13 help, N21 write a letter, N14 about
    //   Tool bar:   SpeedButton3 save, SpeedButton1 add, SpeedButton2 delete, SpeedButton8 show
    //               all (forwards to N20), SpeedButton7 search (to N19), SpeedButton4 print (its
    //               own call, like N3), SpeedButton5 export (to MSExcel1), SpeedButton6 help (to N13)
    void FormResize(QObject *Sender);
    void N2Click(QObject *Sender);
    void N5Click(QObject *Sender);
    void N6Click(QObject *Sender);
    void N7Click(QObject *Sender);
    void N8Click(QObject *Sender);
    void N9Click(QObject *Sender);
    void N10Click(QObject *Sender);
    void N11Click(QObject *Sender);
    void ISBN1Click(QObject *Sender);
    void N3Click(QObject *Sender);
    void MSExcel1Click(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void N16Click(QObject *Sender);
    void N17Click(QObject *Sender);
    void N18Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void N19Click(QObject *Sender);
    void SpeedButton7Click(QObject *Sender);
    void N20Click(QObject *Sender);
    void SpeedButton8Click(QObject *Sender);
    void N14Click(QObject *Sender);
    void N13Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void N21Click(QObject *Sender);
    // Enters the program directory a second time, after the data components have opened; the
    // start-up did so already, and both changes are kept as the program has always made them.
    void FormCreate(QObject *Sender);

    // Opens the table over the records read while the windows were built, and binds the grid
    // to it; called once, after the last window is created and before the first is shown.
    void CompleteOpening();

    // Prints a picture of the client area (tool bar, grid and status bar) on the default printer.
    void Print();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createDataComponents();
    void adoptDataComponents();
    void setUpWindow();
    void bindCommands();
    void placeOnFirstShow();
    void applyResizeRule();

    bool shown_ = false;
    // The outer width the resize rule last ran for.
    int ruleOuterWidth_ = -1;
};

extern TForm1 *Form1;
