/*
 * Opens the lending windows modally through one helper, which turns an Exception thrown while a
 * window is being built, such as a connection that may not lend, into a message box with the
 * window's caption.
 */
#include "LendingWindows.h"

#include "ClassLendingDialog.h"
#include "LendingDeskDialog.h"
#include "ReadersDialog.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"

#include <memory>

namespace {

// Opens the window `make` builds, or says in a box why it cannot.
template <class Make>
void showModal(const QString &caption, QWidget *parent, Make make)
{
    std::unique_ptr<QDialog> dialog;
    // The lambda constructs the dialog here, inside the try, and not when showModal is called; a
    // refusal therefore leaves no window behind.
    try {
        dialog = make();
    } catch (const Exception &refused) {
        ShowMessageBox({refused.Message(), caption, MB_OK | MB_ICONERROR, parent});
        return;
    }
    // Runs outside the try: what happens in the open window is not reported as a failure to open
    // it.
    dialog->exec();
}

} // namespace

void ShowLendingDesk(QWidget *parent, CatalogueStore &store, LendingStore &lending,
                     const LendingSettings &settings)
{
    showModal(QStringLiteral("Выдача и возврат"), parent,
              [&] { return std::make_unique<LendingDeskDialog>(store, lending, settings, parent); });
}

void ShowReaders(QWidget *parent, CatalogueStore &store, LendingStore &lending,
                 const LendingSettings &settings, const LabelSettings &labels)
{
    showModal(QStringLiteral("Читатели"), parent,
              [&] { return std::make_unique<ReadersDialog>(store, lending, settings, labels, parent); });
}

void ShowClassLending(QWidget *parent, CatalogueStore &store, LendingStore &lending,
                      const LendingSettings &settings)
{
    showModal(QStringLiteral("Класс"), parent,
              [&] { return std::make_unique<ClassLendingDialog>(store, lending, settings, parent); });
}
