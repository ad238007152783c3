#pragma once
// The main window Form1: the catalogue in an editable grid, with the menu bar, tool bar and
// status bar from which every command starts. It owns the catalogue's data components.

#include <QMainWindow>

class TADOConnection;
class TADOTable;
class TDataSource;
class TAutoIncField;
class TWideStringField;

class TForm1 : public QMainWindow {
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

    void FormCreate(QObject *Sender);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createDataComponents();
};

extern TForm1 *Form1;
