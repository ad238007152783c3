#pragma once
// "Пополнение по ISBN": the librarian scans the barcodes of new books (a scanner types the digits
// and Enter), each ISBN is asked of the configured servers in the background, and "Добавить"
// stores the records found as `fetch` stores them (the same intake rules; each book with its
// fuller record in one transaction of the catalogue writer), after which the main window's
// table shows them as it shows other workstations' new records. The window stays open beside
// the main window.

#include "catalogue/CatalogueConfig.h"
#include "catalogue/ImportTypes.h"
#include "catalogue/marc/IsbnLookup.h"

#include <QDialog>
#include <set>
#include <vector>

class BookIntake;
class CatalogueWriter;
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
        IsbnLookup found; // the record the servers gave
    };

    void buildWindow();
    void answered(int row, const IsbnLookup &lookup);
    void storeFound(const std::vector<int> &rows);
    bool addOne(int row, BookIntake &intake, CatalogueWriter &writer, std::vector<qint64> &added);
    void showAdded(const std::vector<qint64> &keys);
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
