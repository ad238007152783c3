#pragma once
// "Пополнение по ISBN": the librarian scans the barcodes of new books (a scanner types the digits
// and Enter), each ISBN is asked of the configured servers in the background, and "Добавить"
// puts the records found into the catalogue through the main window's table component, one
// record at a time, as if they had been typed. The window stays open beside the main window.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/maintenance/ImportTypes.h"
#include "catalogue/marc/IsbnLookup.h"

#include <QDialog>
#include <set>
#include <vector>

class IsbnRequests;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TADOTable;

class IsbnIntakeDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the ISBNs the catalogue holds through the table's connection; throws when it
    // cannot be read.
    IsbnIntakeDialog(TADOTable &table, const ServiceSettings &settings, QWidget *parent = nullptr);
    ~IsbnIntakeDialog() override;

    // The list's columns.
    enum Column { IsbnColumn, StateColumn, AuthorColumn, TitleColumn, SourceColumn };

    // Takes the ISBN line as one ISBN, as Enter does.
    void TakeScannedIsbn();
    // Stores every record found and not yet added, in the order scanned.
    void AddFound();

    void done(int result) override;

private:
    enum class State { Asking, Found, NotFound, InCatalogue, BadIsbn, NoAnswer, Added, Refused };
    struct Scan {
        QString isbn; // 13 digits; empty for a value that is no ISBN
        State state = State::Asking;
        BookValues values;
        FullerRecord fuller;
    };

    void buildWindow();
    void answered(int row, const IsbnLookup &lookup);
    bool addOne(int row);
    bool storeFuller(int row, QStringList &cut);
    bool held(const Scan &scan) const;
    void setState(int row, State state, const QString &stateText = {}, const QString &tip = {});

    TADOTable &table_;
    ServiceSettings settings_;
    std::set<QString> held_; // ISBN-13s in the catalogue or added from here
    std::vector<Scan> scans_;
    IsbnRequests *requests_ = nullptr;

    QLineEdit *isbnEdit_ = nullptr;
    QTableWidget *list_ = nullptr;
    QPushButton *addButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};
