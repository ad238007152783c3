// Registering the built-in spreadsheet server with the program's own options.

#include "SpreadsheetServer.h"

ExcelServerOptions SpreadsheetServerOptions()
{
    ExcelServerOptions options;
    options.fileBaseName = QStringLiteral("Tomariy export");
    // The same caption as the application error box, so every box of the program reads alike.
    options.messageCaption = QStringLiteral("Tomariy");
    // The words of a Russian spreadsheet program, as the librarians know them.
    options.texts.sheetName = QStringLiteral("Лист1");
    options.texts.badCellReference = QStringLiteral(
        "Неверная ссылка на ячейку «%1»: нужны буквы столбца от A до XFD и номер строки от 1 до 1048576.");
    options.texts.cellTextTooLong = QStringLiteral("Текст для ячейки %1 длиннее %2 знаков.");
    options.texts.noWorkbook = QStringLiteral("Нет открытой книги: ячейку %1 некуда записать.");
    options.texts.cannotSave = QStringLiteral("Не удалось сохранить книгу в файл %1: %2");
    options.texts.cannotOpen =
        QStringLiteral("Не удалось открыть книгу в программе для таблиц. Книга сохранена в файле: %1");
    return options;
}

void RegisterSpreadsheetServer()
{
    RegisterExcelServer(SpreadsheetServerOptions());
}
