#pragma once
// The menu "Сервис", between "Сортировка" and "Справка", present only when tomariy.conf has a
// [service] section. Every capability of the menu adds its items in ServiceMenu::build(), one
// line each; every item first ends the pending edit, as every command that moves or adds
// records does.

#include "catalogue/CatalogueConfig.h"

#include <QObject>
#include <QPointer>
#include <functional>

class FederalListDialog;
class IsbnIntakeDialog;
class QAction;
class QKeySequence;
class QMenu;
class StocktakingDialog;
class CatalogueStore;
class LendingStore;
class TForm1;

// Adds the menu to the main window when the program directory's tomariy.conf asks for it.
void AddServiceMenu(TForm1 &form);

class ServiceMenu : public QObject {
    Q_OBJECT
public:
    ServiceMenu(TForm1 &form, const ServiceSettings &settings);

    QMenu *Menu() const { return menu_; }
    // The ISBN window while it is open.
    IsbnIntakeDialog *IsbnIntake() const;
    // The window of the check against the Federal list while it is open.
    FederalListDialog *FederalList() const;
    // The stocktaking's window while it is open.
    StocktakingDialog *Stocktaking() const;

private:
    void build();
    QAction *addItem(const QString &objectName, const QString &caption, std::function<void()> command,
                     const QKeySequence &shortcut);
    QAction *addItem(const QString &objectName, const QString &caption, std::function<void()> command);
    void endPendingEdit();

    void openIsbnIntake();
    void openFederalList();
    void importFromFile();
    void receive();
    void showCopies();
    void writeOff();
    void showRegisters();
    void openStocktaking();
    // Opens a lending window over the catalogue store, with tomariy.conf's [lending] and [labels]
    // as they stand now.
    void
    openLending(const std::function<void(CatalogueStore &, LendingStore &, const ProgramConfig &)> &show);
    void backUp();

    TForm1 &form_;
    ServiceSettings settings_;
    QMenu *menu_ = nullptr;
    QPointer<IsbnIntakeDialog> intake_;
    QPointer<FederalListDialog> federalList_;
    QPointer<StocktakingDialog> stocktaking_;
};
