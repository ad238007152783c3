// The readers' documents of "Читатели": their cards on a sheet of labels, the overdue list and
// the letters about it, each a new file readable by its owner only.
#include "ReadersDialog.h"

#include "LendingSession.h"
#include "output/labels/GlabelsTemplates.h"
#include "output/labels/ReaderCards.h"
#include "output/registers/RegisterWriters.h"
#include "platform/application/MessageBoxes.h"
#include "platform/failure/Exception.h"
#include "platform/failure/Guard.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QSpinBox>

// Returns what RunGuarded makes of the lambda, so a refusal thrown for a missing sheet name and a
// failure while writing take the same way out. The status line changes only after the PDF has been
// written.
bool ReadersDialog::SaveCards(const QString &path)
{
    return RunGuarded([&] {
        const QString sheetName = sheet_->currentText().trimmed();
        // Checked before SheetNamed, so that an empty or blank choice gets advice on what to enter
        // and no file is begun.
        if (sheetName.isEmpty())
            throw Exception(
                QStringLiteral("Укажите лист этикеток: лист из [labels] файла tomariy.conf или шаблон "
                               "glabels."));
        const LabelSheet sheet = SheetNamed(sheetName, labels_.sheets);
        LabelOptions options;
        options.start = start_->value();
        options.library = labels_.library;
        // Looked up under the same trimmed name as the sheet, so the offset belongs to the sheet
        // being printed.
        options.offset = labels_.CalibrationOf(sheetName);
        const CardsWritten written = WriteReaderCardsPdf(path, sheet, chosenOrListed(), options);
        state_->setText(QStringLiteral("Билетов: %1 на листах: %2, записаны в %3 (файл виден только вам).")
                            .arg(written.cards)
                            .arg(written.pages)
                            .arg(QDir::toNativeSeparators(path)));
    });
}

// The shared end of SaveOverdue and SaveLetters. The ending of the path picks the format, and that
// one value goes both to build and to the writer, so content and file type cannot differ.
bool ReadersDialog::writeDocument(const QString &path,
                                  const std::function<RegisterDocument(RegisterFormat)> &build)
{
    const std::optional<RegisterFormat> format = RegisterFormatOf(path);
    if (!format) {
        box(QStringLiteral("Имя файла должно оканчиваться на .pdf, .odt или .csv; файл не записан."),
            MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // build runs inside the guard as well: an exception while the overdue lines are gathered is
    // handled like one while writing, and the status line is then left as it was.
    return RunGuarded([&] {
        WriteRegister(build(*format), path, *format); // personal data: made owner-only
        state_->setText(
            QStringLiteral("Записан файл %1 (виден только вам).").arg(QDir::toNativeSeparators(path)));
    });
}

bool ReadersDialog::SaveOverdue(const QString &path)
{
    // Index 0 and the -1 of an empty box both give an empty group, which stands for all classes.
    const QString group = group_->currentIndex() > 0 ? group_->currentText() : QString();
    return writeDocument(path, [&](RegisterFormat format) {
        // Taken once, so that the lines and the document are reckoned from the same day even
        // around midnight.
        const QDate today = session_->Today();
        return OverdueDocument(OverdueLines(session_->Index(), today, group), today, group, format);
    });
}

bool ReadersDialog::SaveLetters(const QString &path, LetterAddressee addressee)
{
    // An unknown ending gives an empty optional, which is also unequal to Odt, so it is refused
    // here with the message about letters and not by writeDocument.
    if (RegisterFormatOf(path) != RegisterFormat::Odt) {
        box(QStringLiteral("Письма пишутся в документ ODT: имя файла должно оканчиваться на .odt; файл не "
                           "записан."),
            MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const QString group = group_->currentIndex() > 0 ? group_->currentText() : QString();
    return writeDocument(path, [&](RegisterFormat format) {
        const QDate today = session_->Today();
        return OverdueLettersDocument(OverdueLines(session_->Index(), today, group), today, addressee,
                                      format);
    });
}

namespace {

QString askSavePath(QWidget *parent, const QString &title, const QString &name, const QString &filters)
{
    // Proposes the name in the home directory and returns an empty string on cancel. The dialog
    // does not ask about replacing a file that exists; that case is left to the code that writes.
    return QFileDialog::getSaveFileName(parent, title, QDir::home().filePath(name), filters, nullptr,
                                        QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

} // namespace

void ReadersDialog::askCards()
{
    const QString path =
        askSavePath(this, QStringLiteral("Читательские билеты"), QStringLiteral("Читательские билеты.pdf"),
                    QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty())
        SaveCards(path);
}

void ReadersDialog::askOverdue()
{
    const QString path =
        askSavePath(this, QStringLiteral("Список задолжников"), QStringLiteral("Задолжники.pdf"),
                    QStringLiteral("PDF (*.pdf);;ODT (*.odt);;CSV (*.csv)"));
    if (!path.isEmpty())
        SaveOverdue(path);
}

void ReadersDialog::askLetters()
{
    const QString path = askSavePath(this, QStringLiteral("Письма о задолженности"),
                                     QStringLiteral("Письма.odt"), QStringLiteral("ODT (*.odt)"));
    // The item data must hold the number of a LetterAddressee value, since it is cast back without
    // a check.
    if (!path.isEmpty())
        SaveLetters(path, LetterAddressee(addressee_->currentData().toInt()));
}
