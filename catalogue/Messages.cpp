/*
 * Gives the catalogue tool its words in English and Russian, and puts known failure texts of the
 * database, the system and the network libraries into Russian. A message id goes through Tr(),
 * which finds it in one table and returns the text with its %1... still to be filled in. A text
 * from outside goes through ShownFailure(), which rewrites known phrases and then applies
 * WithoutPasswords(). Unless a language is passed in, both use one process-wide setting, so
 * UseLanguageOfEnvironment() or SetLanguage() belongs before the first text is made.
 */
#include "Messages.h"

#include "platform/data/WithoutPasswords.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QtGlobal>
#include <clocale>

namespace {

// One message in both languages, kept as UTF-8 bytes that Tr() turns into a QString on request. A
// marker must stand for the same value in both texts, though its place may differ: Imported takes
// the count as %1 and the catalogue as %2, so 12 and db.mdb give "Imported 12 records into db.mdb"
// and "Импортировано записей в db.mdb: 12". A chained arg() fills the lowest number left, so a
// number dropped from one language alone would shift the later values there.
struct MessageText {
    // The key Tr() searches by. The search stops at the first entry that carries it, so a second
    // entry with the same id would compile and its texts would not be shown.
    Msg id;
    const char *english;
    const char *russian;
};

// Entries may stand in any order, as they are found by id. The compiler checks neither that an id
// has an entry nor that an entry has both texts: a text left off becomes a null pointer and shows
// as nothing. ServerUsage, DescriptionUsage and the other later usage texts open with a newline,
// which leaves a blank line when they are printed after Usage. A marker may occur twice, like %1
// in AccessFileAsCatalogue; arg() fills both places with the one value. A % before a space, as in
// "100 %" of LabelsUsage, is no marker and stays as it is.
const MessageText kTexts[] = {
    {Msg::Usage,
     "Usage: tomariy-catalogue COMMAND CATALOGUE [ARGUMENTS] [OPTIONS]\n"
     "CATALOGUE is the catalogue database file (db.mdb of the program) or a catalogue on a\n"
     "PostgreSQL server: an address postgresql://... (or postgres://...), or --server CONNINFO\n"
     "in its place (see below). Any other name is a file, a=b.mdb too.\n"
     "\n"
     "  create CATALOGUE\n"
     "      Makes a new, empty catalogue; never overwrites a file.\n"
     "  import-csv CATALOGUE CSV [--encoding NAME] [--map COLUMN=NAME]... [--skip-bad-rows]\n"
     "             [--cut] [--allow-duplicates]\n"
     "      Adds the records of a CSV file (comma or semicolon separated, a header row) to an\n"
     "      existing catalogue, all in one transaction. The text is UTF-8 (a byte-order mark is\n"
     "      allowed) or, when it is not valid UTF-8, Windows-1251; --encoding names it (utf-8,\n"
     "      cp1251, or any name iconv knows). Without --map the header names the catalogue's\n"
     "      columns (УДК, ББК, Автор, Название, Издательство, Год, Объем, ISBN); each --map\n"
     "      fills a catalogue column from a CSV column, e.g. --map Название=title, and other\n"
     "      CSV columns are ignored. A book whose ISBN (ISBN-10 or ISBN-13) is in the catalogue\n"
     "      is left out and listed (unless --allow-duplicates); a wrong ISBN is stored and\n"
     "      listed; a value longer than its column refuses the row unless --cut cuts it at a\n"
     "      word (and lists it). A header \"Объём\" names the column Объем.\n"
     "  import-mdb CATALOGUE ACCESS.mdb [--table NAME] [--encoding NAME] [--map COLUMN=NAME]...\n"
     "             [--skip-bad-rows]\n"
     "      Adds the records of a table of a Microsoft Access (Jet 3 or Jet 4) database, the\n"
     "      table Main with the catalogue's column names unless --table and --map say otherwise.\n"
     "      Makes the catalogue when it does not exist. The Access file is only read. Jet 3\n"
     "      text is read in the code page that the file names unless --encoding gives one\n"
     "      (e.g. cp1251).\n"
     "  export-csv CATALOGUE CSV [--bom] [--all-fields]\n"
     "      Writes every record, in the order of entry, to a new UTF-8 CSV file with a header\n"
     "      row; --bom starts it with a byte-order mark for spreadsheet programs; --all-fields\n"
     "      adds each record's Key and its fuller record (place, series, ...) and, where the\n"
     "      catalogue keeps copies, how many of them are held and their inventory numbers.\n"
     "  check CATALOGUE\n"
     "      Reports damage to the database file, a table the program cannot open and ISBNs\n"
     "      whose check digit is wrong. Changes nothing.\n"
     "  backup CATALOGUE [FOLDER] [--folder FOLDER] [--keep N]\n"
     "      Copies the catalogue, also while the program is writing it, into a new file in\n"
     "      FOLDER (default: backups/ beside the catalogue file, or in the current folder for a\n"
     "      server) named by date and time, e.g. db-2026-12-18_10-30-00.mdb; a server's copy is\n"
     "      named after its database and read in one snapshot. Never overwrites a file. When\n"
     "      CATALOGUE is a program folder, its catalogue is found as the program finds it (the\n"
     "      server its tomariy.conf names, else its db.mdb) and backed up into its backups/.\n"
     "      The copy counts only once its integrity check has passed; then the backups beyond\n"
     "      the newest N (default 30) by the time they were written are removed.\n"
     "  restore BACKUP CATALOGUE\n"
     "      Puts a backup in place of the catalogue. The backup is checked first; the current\n"
     "      catalogue is kept in backups/ beside it (NAME-DATE_TIME-before-restore.mdb, which\n"
     "      backup never removes). Refused while another program on this computer has the\n"
     "      catalogue open for writing. On a server every record is replaced in one\n"
     "      transaction, keys kept, and the records replaced are kept in backups/ of the\n"
     "      current folder; the books of account and the Federal list's tables are replaced\n"
     "      with them, which only the catalogue's owner may do where the server holds any.\n"
     "  import-marc CATALOGUE FILE... [--format rusmarc|unimarc|marc21] [--charset NAME]\n"
     "             [--strict] [--allow-duplicates] [--skip-bad-records]\n"
     "      Adds the records of RUSMARC, UNIMARC and MARC 21 files, ISO 2709 (.iso, .mrc) or\n"
     "      MARCXML, all in one transaction. The kind of MARC and the character set (UTF-8,\n"
     "      MARC-8, Windows-1251, ISO 5426, ...) are found from each record unless given. A\n"
     "      value longer than its column is cut at a word and listed (--strict refuses the\n"
     "      record instead); a book whose ISBN is in the catalogue is left out and listed\n"
     "      (unless --allow-duplicates). A record that cannot be read stops the import with\n"
     "      its number and place and nothing stored, unless --skip-bad-records.\n"
     "  export-marc CATALOGUE FILE [--format rusmarc|marc21] [--xml]\n"
     "      Writes every record to a new file as RUSMARC (default) or MARC 21 in UTF-8,\n"
     "      ISO 2709 or, with --xml, MARCXML.\n"
     "  fetch CATALOGUE --server TARGET [--server TARGET]... (--isbn ISBN... | --isbn-file FILE)\n"
     "        [--timeout SECONDS] [--strict] [--allow-duplicates]\n"
     "      Asks Z39.50 servers (HOST:PORT/DATABASE) and SRU servers (http://HOST:PORT/PATH)\n"
     "      in turn for each ISBN and adds the first record found. The ISBN file holds one\n"
     "      ISBN a line, as a barcode scanner types it (ISBN-10, ISBN-13, EAN-13); lines that\n"
     "      are no ISBN are listed and skipped. Each server waits --timeout seconds (10).\n"
     "\n"
     "A row that does not fit stops an import with nothing stored, unless --skip-bad-rows is\n"
     "given: then each such row is listed and the others are stored.\n"
     "Exit codes: 0 done, 1 input refused (or problems found by check), 2 wrong usage.\n",
     "Использование: tomariy-catalogue КОМАНДА КАТАЛОГ [АРГУМЕНТЫ] [ПАРАМЕТРЫ]\n"
     "КАТАЛОГ — файл базы данных каталога (db.mdb программы) или каталог на сервере\n"
     "PostgreSQL: адрес postgresql://... (или postgres://...) либо --server СТРОКА_ПОДКЛЮЧЕНИЯ\n"
     "вместо него (см. ниже). Любое другое имя — файл, и a=b.mdb тоже.\n"
     "\n"
     "  create КАТАЛОГ\n"
     "      Создаёт новый пустой каталог; существующий файл не перезаписывается.\n"
     "  import-csv КАТАЛОГ CSV [--encoding ИМЯ] [--map СТОЛБЕЦ=ИМЯ]... [--skip-bad-rows]\n"
     "             [--cut] [--allow-duplicates]\n"
     "      Добавляет записи из файла CSV (разделитель — запятая или точка с запятой, первая\n"
     "      строка — заголовок) в существующий каталог, одной транзакцией. Текст в UTF-8\n"
     "      (допускается метка порядка байтов) или, если это не UTF-8, в Windows-1251;\n"
     "      --encoding задаёт кодировку (utf-8, cp1251 или любое имя, известное iconv). Без\n"
     "      --map заголовок называет столбцы каталога (УДК, ББК, Автор, Название, Издательство,\n"
     "      Год, Объем, ISBN); каждый --map заполняет столбец каталога из столбца CSV,\n"
     "      например --map Название=title, а прочие столбцы CSV пропускаются. Книга, ISBN\n"
     "      которой (ISBN-10 или ISBN-13) уже есть в каталоге, пропускается и перечисляется\n"
     "      (если не указан --allow-duplicates); неверный ISBN сохраняется и перечисляется;\n"
     "      значение длиннее столбца отклоняет строку, если --cut не сокращает его по границе\n"
     "      слова (с перечислением). Заголовок «Объём» означает столбец Объем.\n"
     "  import-mdb КАТАЛОГ ACCESS.mdb [--table ИМЯ] [--encoding ИМЯ] [--map СТОЛБЕЦ=ИМЯ]...\n"
     "             [--skip-bad-rows]\n"
     "      Добавляет записи таблицы базы данных Microsoft Access (Jet 3 или Jet 4): таблицы\n"
     "      Main со столбцами каталога, если --table и --map не указывают другое. Создаёт\n"
     "      каталог, если его нет. Файл Access только читается. Текст Jet 3 читается в кодовой\n"
     "      странице, указанной в файле, если --encoding не задаёт другую (например cp1251).\n"
     "  export-csv КАТАЛОГ CSV [--bom] [--all-fields]\n"
     "      Записывает все записи в порядке ввода в новый файл CSV в UTF-8 со строкой\n"
     "      заголовка; --bom добавляет в начало метку порядка байтов для электронных таблиц;\n"
     "      --all-fields добавляет Key каждой записи и её дополнительные сведения (место,\n"
     "      серию и другие), а где ведётся учёт экземпляров, ещё число экземпляров записи в\n"
     "      фонде и их инвентарные номера.\n"
     "  check КАТАЛОГ\n"
     "      Сообщает о повреждениях файла базы данных, о таблице, которую программа не сможет\n"
     "      открыть, и об ISBN с неверной контрольной цифрой. Ничего не изменяет.\n"
     "  backup КАТАЛОГ [ПАПКА] [--folder ПАПКА] [--keep N]\n"
     "      Копирует каталог, в том числе во время записи в него программой, в новый файл в\n"
     "      ПАПКЕ (по умолчанию backups/ рядом с файлом каталога, а для сервера — в текущей\n"
     "      папке) с датой и временем в имени, например db-2026-12-18_10-30-00.mdb; копия\n"
     "      каталога на сервере называется по его базе данных и читается одним снимком.\n"
     "      Существующие файлы не перезаписываются. Если КАТАЛОГ — папка программы, её каталог\n"
     "      находится так же, как его находит программа (сервер из её tomariy.conf, иначе её\n"
     "      db.mdb), и копия кладётся в её backups/. Копия засчитывается только после успешной\n"
     "      проверки целостности; затем удаляются резервные копии сверх N самых новых (по\n"
     "      умолчанию 30) по времени их записи.\n"
     "  restore КОПИЯ КАТАЛОГ\n"
     "      Ставит резервную копию на место каталога. Сначала проверяется копия; текущий\n"
     "      каталог сохраняется в backups/ рядом с ним (ИМЯ-ДАТА_ВРЕМЯ-before-restore.mdb,\n"
     "      такие файлы backup не удаляет). Отказывает, пока каталог открыт для записи другой\n"
     "      программой на этом компьютере. На сервере все записи заменяются одной транзакцией\n"
     "      с сохранением ключей, а заменённые записи сохраняются в backups/ текущей папки;\n"
     "      учёт экземпляров и таблицы сверки с Федеральным списком заменяются вместе с ними, а\n"
     "      если на сервере они уже ведутся, восстановить каталог может только его владелец.\n"
     "  import-marc КАТАЛОГ ФАЙЛ... [--format rusmarc|unimarc|marc21] [--charset ИМЯ]\n"
     "             [--strict] [--allow-duplicates] [--skip-bad-records]\n"
     "      Добавляет записи из файлов RUSMARC, UNIMARC и MARC 21, ISO 2709 (.iso, .mrc) или\n"
     "      MARCXML, одной транзакцией. Вид MARC и кодировка (UTF-8, MARC-8, Windows-1251,\n"
     "      ISO 5426, ...) определяются по каждой записи, если не указаны. Значение длиннее\n"
     "      столбца сокращается по границе слова и перечисляется (--strict вместо этого\n"
     "      отклоняет запись); книга, ISBN которой уже есть в каталоге, пропускается и\n"
     "      перечисляется (если не указан --allow-duplicates). Нечитаемая запись останавливает\n"
     "      импорт с её номером и местом, и ничего не сохраняется, если не указан\n"
     "      --skip-bad-records.\n"
     "  export-marc КАТАЛОГ ФАЙЛ [--format rusmarc|marc21] [--xml]\n"
     "      Записывает все записи в новый файл в RUSMARC (по умолчанию) или MARC 21 в UTF-8,\n"
     "      в ISO 2709 или, с --xml, в MARCXML.\n"
     "  fetch КАТАЛОГ --server СЕРВЕР [--server СЕРВЕР]... (--isbn ISBN... | --isbn-file ФАЙЛ)\n"
     "        [--timeout СЕКУНДЫ] [--strict] [--allow-duplicates]\n"
     "      Опрашивает по очереди серверы Z39.50 (ХОСТ:ПОРТ/БАЗА) и SRU (http://ХОСТ:ПОРТ/ПУТЬ)\n"
     "      по каждому ISBN и добавляет первую найденную запись. В файле ISBN — по одному ISBN\n"
     "      в строке, как их вводит сканер штрихкодов (ISBN-10, ISBN-13, EAN-13); строки без\n"
     "      ISBN перечисляются и пропускаются. Каждый сервер ждёт --timeout секунд (10).\n"
     "\n"
     "Строка, которая не подходит, останавливает импорт, и ничего не сохраняется, если не\n"
     "указан --skip-bad-rows: тогда такие строки перечисляются, а остальные сохраняются.\n"
     "Коды завершения: 0 — готово, 1 — входные данные отклонены (или check нашёл проблемы),\n"
     "2 — неверный вызов.\n"},
    {Msg::UsageHint, "Run \"tomariy-catalogue --help\" for the commands.",
     "Список команд: tomariy-catalogue --help"},
    {Msg::UnknownCommand, "unknown command \"%1\"", "неизвестная команда «%1»"},
    {Msg::WrongArgumentCount, "%1: wrong number of arguments", "%1: неверное число аргументов"},
    {Msg::UnknownOption, "%1: unknown option %2", "%1: неизвестный параметр %2"},
    {Msg::OptionNeedsValue, "option %1 needs a value", "параметру %1 нужно значение"},
    {Msg::BadMapping, "--map needs COLUMN=NAME, not \"%1\"", "--map требует СТОЛБЕЦ=ИМЯ, а не «%1»"},
    {Msg::Created, "Created %1", "Создан %1"},
    {Msg::Imported, "Imported %1 records into %2", "Импортировано записей в %2: %1"},
    {Msg::SkippedRows, "Skipped %1 rows that do not fit:", "Пропущено неподходящих строк: %1"},
    {Msg::Exported, "Exported %1 records to %2", "Экспортировано записей в %2: %1"},
    {Msg::CheckClean, "%1: no problems found", "%1: проблем не найдено"},
    {Msg::CheckProblems, "%1: %2 problems found", "%1: найдено проблем: %2"},
    {Msg::IntegrityProblem, "database file: %1", "файл базы данных: %1"},
    {Msg::SchemaProblem, "table: %1", "таблица: %1"},
    {Msg::IsbnWrongCheckDigit, "%1: ISBN %2 has a wrong check digit (it should be %3)",
     "%1: у ISBN %2 неверная контрольная цифра (должна быть %3)"},
    {Msg::IsbnMalformed, "%1: ISBN %2 is not a 10- or 13-digit ISBN",
     "%1: ISBN %2 не является 10- или 13-значным ISBN"},
    {Msg::IsbnCyrillicX,
     "%1: ISBN %2 ends in the Cyrillic letter Х where the Latin X belongs; type it again in the Latin "
     "keyboard layout",
     "%1: ISBN %2 оканчивается кириллической буквой Х вместо латинской X; наберите её заново в латинской "
     "раскладке"},
    {Msg::FileExists, "%1 already exists", "%1 уже существует"},
    {Msg::FileMissing, "%1 does not exist", "%1 не существует"},
    {Msg::CannotRead, "cannot read %1: %2", "не удаётся прочитать %1: %2"},
    {Msg::CannotWrite, "cannot write %1: %2", "не удаётся записать %1: %2"},
    {Msg::AccessFileAsCatalogue,
     "%1 is a Microsoft Access (Jet) database, not a catalogue; convert it with: "
     "tomariy-catalogue import-mdb NEW.mdb %1",
     "%1 — база данных Microsoft Access (Jet), а не каталог; преобразуйте её командой: "
     "tomariy-catalogue import-mdb NEW.mdb %1"},
    {Msg::NotAnAccessFile, "%1 is not a Microsoft Access (Jet) database",
     "%1 не является базой данных Microsoft Access (Jet)"},
    {Msg::NotReadOnly, "cannot open %1 for reading only", "не удаётся открыть %1 только для чтения"},
    {Msg::LineRef, "line %1", "строка %1"},
    {Msg::RecordRef, "record %1", "запись %1"},
    {Msg::FieldCount, "%1 fields where the header has %2", "полей: %1, а в заголовке: %2"},
    {Msg::ValueTooLong, "the value of %1 is longer than %2 characters",
     "значение поля %1 длиннее %2 символов"},
    {Msg::CsvEmpty, "the CSV file is empty: a header row is needed", "файл CSV пуст: нужна строка заголовка"},
    {Msg::HeaderUnknownColumn,
     "line 1: \"%1\" is not a column of the catalogue (name the columns with --map)",
     "строка 1: «%1» — не столбец каталога (укажите столбцы через --map)"},
    {Msg::HeaderDuplicate, "line 1: the column \"%1\" appears twice", "строка 1: столбец «%1» указан дважды"},
    {Msg::MappingUnknownColumn, "--map %1: \"%2\" is not a column of the catalogue",
     "--map %1: «%2» — не столбец каталога"},
    {Msg::MappingTwice, "--map: the column %1 is filled twice", "--map: столбец %1 заполняется дважды"},
    {Msg::CsvColumnMissing, "line 1: the header has no column \"%1\"",
     "строка 1: в заголовке нет столбца «%1»"},
    {Msg::TableColumnMissing, "the table %1 has no column \"%2\"", "в таблице %1 нет столбца «%2»"},
    {Msg::QuoteNotClosed, "line %1: a quoted field is not closed", "строка %1: не закрыта кавычка поля"},
    {Msg::NotUtf8, "the file is not valid UTF-8 text", "файл не является текстом в UTF-8"},
    {Msg::UnknownEncoding, "unknown encoding \"%1\"", "неизвестная кодировка «%1»"},
    {Msg::BadBytes, "line %1: the bytes are not valid %2 text", "строка %1: байты не являются текстом в %2"},
    {Msg::TableMissing, "%1 has no table \"%2\"; its tables: %3", "в %1 нет таблицы «%2»; есть таблицы: %3"},
    {Msg::NoTables, "%1 has no tables", "в %1 нет таблиц"},
    {Msg::ColumnNotText, "the column \"%1\" holds %2 data, which cannot become catalogue text",
     "столбец «%1» содержит данные типа %2, которые не могут стать текстом каталога"},
    {Msg::CannotOpenAccess, "cannot read the Access database %1",
     "не удаётся прочитать базу данных Access %1"},
    {Msg::BackupMade, "Backed up %1 to %2", "Резервная копия %1 сохранена: %2"},
    {Msg::BackupRemoved, "Removed the older backup %1", "Удалена старая резервная копия %1"},
    {Msg::CopyNotSound, "the copy of %1 failed its integrity check (%2): no backup was made and none removed",
     "копия %1 не прошла проверку целостности (%2): резервная копия не сохранена, старые не удалены"},
    {Msg::BackupNotSound, "%1 is not a sound catalogue (%2): nothing was replaced",
     "%1 — неисправный каталог (%2): ничего не заменено"},
    {Msg::CatalogueInUse,
     "%1 is open for writing in another program (%2): close the catalogue there and try again; "
     "nothing was replaced",
     "%1 открыт для записи в другой программе (%2): закройте каталог в ней и повторите; "
     "ничего не заменено"},
    {Msg::LockHeld, "it is being read or written now", "сейчас идёт чтение или запись"},
    {Msg::HeldByProcesses, "process %1", "процесс %1"},
    {Msg::Restored, "Restored %1 from %2", "Каталог %1 восстановлен из %2"},
    {Msg::KeptCurrent, "The catalogue as it was is kept as %1", "Прежний каталог сохранён как %1"},
    {Msg::SameFile, "%1: the backup and the catalogue are one file",
     "%1: резервная копия и каталог — один и тот же файл"},
    {Msg::CopyFailed, "the copy failed", "копирование не удалось"},
    {Msg::BadKeep, "--keep needs a whole number of at least 1, not \"%1\"",
     "--keep требует целое число не меньше 1, а не «%1»"},
    {Msg::BackupFolderOpen,
     "warning: other users may write into the backup folder %1: they could put files there or "
     "remove backups; make it yours alone with: chmod go-w %1",
     "предупреждение: в папку резервных копий %1 могут писать другие пользователи — они могут "
     "подложить туда файлы или удалить копии; закройте её для них: chmod go-w %1"},
    {Msg::DiskFull, "the disk holding %1 is full (%2 bytes free)",
     "диск, на котором находится %1, заполнен (свободно байт: %2)"},
    {Msg::BackupWriteFailed,
     "cannot write the backup of %1 into %2: %3; no backup was made and none removed: free some "
     "space and try again",
     "не удаётся записать резервную копию %1 в папку %2: %3; резервная копия не сохранена, старые "
     "не удалены: освободите место и повторите"},
    {Msg::RestoreWriteFailed,
     "cannot write %1, the copy of the backup that is to replace %2: %3; nothing was replaced",
     "не удаётся записать %1 — копию резервной копии, которая должна заменить %2: %3; ничего не "
     "заменено"},
    {Msg::KeepCurrentFailed,
     "cannot write %1, the copy of the current catalogue %2 kept before a restore: %3; nothing was "
     "replaced",
     "не удаётся записать %1 — копию текущего каталога %2, сохраняемую перед восстановлением: %3; "
     "ничего не заменено"},
    {Msg::RestoreNotRegular, "%1 is not a regular file: nothing was replaced",
     "%1 — не обычный файл: ничего не заменено"},
    {Msg::BackupSourceNotRegular, "%1 is not a regular file: no backup was made",
     "%1 — не обычный файл: резервная копия не сохранена"},
    {Msg::OwnerNotKept,
     "warning: the restored %1 belongs to %2, not to %3 as the file it replaced did (%4); give it "
     "back with: chown %3 %1",
     "предупреждение: восстановленный %1 принадлежит %2, а не %3, как заменённый файл (%4); "
     "верните владельца: chown %3 %1"},
    {Msg::ServerRestored, "Restored the catalogue on %1 from %2: %3 records",
     "Каталог на %1 восстановлен из %2: записей %3"},
    {Msg::ServerRestoreFailed,
     "the restore of the database %1 failed: %2; nothing on the server was replaced",
     "восстановить каталог базы данных %1 не удалось: %2; на сервере ничего не заменено"},
    {Msg::ServerBackupFailed,
     "cannot read the catalogue of the database %1: %2; no backup was made and none removed",
     "не удаётся прочитать каталог базы данных %1: %2; резервная копия не сохранена, старые не "
     "удалены"},
    {Msg::RestoreNeedsWriter,
     "the role %1 may only read the catalogue of the database %2: restore as librarian; nothing "
     "was replaced",
     "роль %1 может только читать каталог базы данных %2: восстанавливайте как librarian; ничего "
     "не заменено"},
    {Msg::ServerUsage,
     "\nThe catalogue on a PostgreSQL server (SERVER: a libpq connection string or URI, such as\n"
     "postgresql://librarian@library-server/catalogue or service=tomariy; passwords belong in\n"
     "~/.pgpass, mode 0600, or pg_service.conf). Every command above takes a server for\n"
     "CATALOGUE: its postgresql:// address, or --server CONNINFO in its place (fetch, whose\n"
     "--server names Z39.50 and SRU servers, takes the address only). create makes no catalogue\n"
     "on a server: server-init does.\n"
     "  server-init SERVER\n"
     "      Makes the table Main and the roles librarian (reads and changes records) and reader\n"
     "      (only reads them); refuses a database that already has Main. Run it as the\n"
     "      server's administrator.\n"
     "  server-upgrade SERVER\n"
     "      Brings a catalogue made by an earlier server-init up to date: adds the change\n"
     "      counter through which the programs see each other's changes within seconds, and\n"
     "      lets librarian change the books' values only, never their keys. Run it once, as the\n"
     "      server's administrator, with the programs closed or open; running it again is safe.\n"
     "  copy FROM TO\n"
     "      Copies every record from a catalogue file to a server's empty catalogue, or from a\n"
     "      server to a new catalogue file, all or nothing, with the fuller records, the books of\n"
     "      account and the Federal list's versions, decisions and journal.\n"
     "  connect SERVER PROGRAM_DIR\n"
     "      Opens the server's catalogue as the program would, tells the rights it gives, and\n"
     "      writes PROGRAM_DIR/tomariy.conf so the program there uses the server.\n",
     "\nКаталог на сервере PostgreSQL (СЕРВЕР — строка подключения libpq или URI, например\n"
     "postgresql://librarian@library-server/catalogue или service=tomariy; пароли хранятся в\n"
     "~/.pgpass с правами 0600 или в pg_service.conf). Все команды выше принимают сервер\n"
     "вместо КАТАЛОГА: его адрес postgresql:// или --server СТРОКА_ПОДКЛЮЧЕНИЯ вместо него\n"
     "(fetch, у которого --server называет серверы Z39.50 и SRU, принимает только адрес).\n"
     "create не создаёт каталог на сервере: это делает server-init.\n"
     "  server-init СЕРВЕР\n"
     "      Создаёт таблицу Main и роли librarian (читает и изменяет записи) и reader (только\n"
     "      читает); отказывает, если таблица Main уже есть. Запускается администратором сервера.\n"
     "  server-upgrade СЕРВЕР\n"
     "      Обновляет каталог, созданный прежней server-init: добавляет счётчик изменений, по\n"
     "      которому программы за секунды видят изменения друг друга, и оставляет librarian\n"
     "      право менять только данные книг, но не их ключи. Запускается один раз\n"
     "      администратором сервера, программы можно не закрывать; повторный запуск безопасен.\n"
     "  copy ОТКУДА КУДА\n"
     "      Копирует все записи из файла каталога в пустой каталог на сервере или с сервера в\n"
     "      новый файл каталога, целиком или никак, с дополнительными сведениями, учётом\n"
     "      экземпляров и версиями, решениями и журналом сверки с Федеральным списком.\n"
     "  connect СЕРВЕР ПАПКА_ПРОГРАММЫ\n"
     "      Открывает каталог на сервере так же, как программа, сообщает права и записывает\n"
     "      ПАПКА_ПРОГРАММЫ/tomariy.conf, чтобы программа там работала с сервером.\n"},
    {Msg::ServerHasNoCatalogue, "the database %1 has no table Main: run server-init first",
     "в базе данных %1 нет таблицы Main: сначала выполните server-init"},
    {Msg::ServerNotEmpty, "the catalogue in the database %1 already holds records; nothing was copied",
     "в каталоге базы данных %1 уже есть записи; ничего не скопировано"},
    {Msg::ServerUpToDate, "The catalogue in the database %1 is up to date; nothing was changed",
     "Каталог в базе данных %1 уже обновлён; ничего не изменено"},
    {Msg::ServerChangesAdded,
     "Added the change counter to the database %1: programs started from now on see each other's "
     "changes within seconds",
     "В базу данных %1 добавлен счётчик изменений: программы, запущенные с этого момента, видят "
     "изменения друг друга в течение секунд"},
    {Msg::ServerGrantsNarrowed,
     "The role librarian in the database %1 now changes the books' values only, not their keys",
     "Роль librarian в базе данных %1 теперь меняет только данные книг, но не их ключи"},
    {Msg::ServerTableAdded, "Added the table %2 to the database %1", "В базу данных %1 добавлена таблица %2"},
    {Msg::ServerSchemaMended,
     "The catalogue in the database %1 now has exactly the columns, triggers and rights that "
     "server-init makes (the change counter numbers the changes under a lock no workstation can "
     "hold); the records were not touched",
     "Каталог в базе данных %1 теперь имеет ровно те столбцы, триггеры и права, что создаёт "
     "server-init (счётчик изменений нумерует их под блокировкой, которую не может удержать ни одно "
     "рабочее место); записи не затронуты"},
    {Msg::ServerInitDone, "Made the table Main and the roles librarian and reader in the database %1",
     "В базе данных %1 созданы таблица Main и роли librarian и reader"},
    {Msg::CopiedRecords, "Copied %1 records to %2", "Скопировано записей в %2: %1"},
    {Msg::ConfigWritten, "Wrote %1: the program there opens the catalogue of %2 as %3, %4",
     "Записан %1: программа там открывает каталог %2 как %3, %4"},
    {Msg::ConfigReadOnly, "read-only", "только для чтения"},
    {Msg::ConfigReadWrite, "read-write", "для чтения и записи"},
    {Msg::CopyNeedsServer, "copy: one of FROM and TO must be a server, the other a catalogue file",
     "copy: одно из ОТКУДА и КУДА должно быть сервером, другое — файлом каталога"},
    {Msg::NotADirectory, "%1 is not a directory", "%1 — не папка"},
    {Msg::MarcRecordAt, "record %1 (byte %2)", "запись %1 (байт %2)"},
    {Msg::MarcRecordAtLine, "record %1 (line %2)", "запись %1 (строка %2)"},
    {Msg::MarcShortLeader, "the file ends inside a record's leader (%1 bytes left)",
     "файл кончается внутри маркера записи (осталось байтов: %1)"},
    {Msg::MarcBadLength, "the leader does not start with the record's length",
     "маркер записи не начинается с длины записи"},
    {Msg::MarcTruncated, "the file ends inside the record: it declares %1 bytes, %2 are left",
     "файл кончается внутри записи: в ней объявлено байтов: %1, осталось: %2"},
    {Msg::MarcNoTerminator, "the record does not end with a record terminator",
     "запись не кончается разделителем записей"},
    {Msg::MarcUnreadable, "the record's directory cannot be read", "не удаётся прочитать справочник записи"},
    {Msg::MarcDamaged, "the record is damaged: %1", "запись повреждена: %1"},
    {Msg::MarcFieldOutOfBounds, "field %1 (directory entry at byte %2) lies outside the record",
     "поле %1 (элемент справочника в байте %2) выходит за пределы записи"},
    {Msg::MarcShortIndicators, "field %1 lacks its indicators", "в поле %1 нет индикаторов"},
    {Msg::MarcShortSubfieldCode, "a subfield of field %1 is shorter than its code",
     "подполе поля %1 короче своего кода"},
    {Msg::MarcOddSubfieldCode, "a subfield code of field %1 is not a Latin letter, digit or sign",
     "код подполя в поле %1 — не латинская буква, цифра или знак"},
    {Msg::MarcNoFields, "the record has no fields", "в записи нет полей"},
    {Msg::MarcBadText, "bytes that are not %1 text were replaced",
     "байты, не являющиеся текстом в %1, заменены"},
    {Msg::MarcXmlBroken, "the XML is not well-formed: %1 (line %2)", "XML построен неверно: %1 (строка %2)"},
    {Msg::MarcXmlNoRecords, "no MARCXML records: the root element is <%1>, not <collection> or <record>",
     "нет записей MARCXML: корневой элемент <%1>, а не <collection> или <record>"},
    {Msg::MarcXmlDoctype,
     "the file declares a document type (<!DOCTYPE>, line %1), which MARCXML never needs; it is not read",
     "в файле объявлен тип документа (<!DOCTYPE>, строка %1), который MARCXML не нужен; файл не прочитан"},
    {Msg::MarcXmlUnreadable, "the MARCXML record cannot be read (no leader or a broken field)",
     "не удаётся прочитать запись MARCXML (нет маркера или поле повреждено)"},
    {Msg::MarcValueCut, "%1 \"%2\" cut to \"%3\"", "%1 «%2» сокращено до «%3»"},
    {Msg::MarcDuplicateIsbn, "ISBN %1 is already in the catalogue; record left out",
     "ISBN %1 уже есть в каталоге; запись пропущена"},
    {Msg::MarcBadFormat, "--format takes rusmarc, unimarc or marc21, not \"%1\"",
     "--format принимает rusmarc, unimarc или marc21, а не «%1»"},
    {Msg::MarcExportFormat, "export-marc: --format takes rusmarc or marc21, not \"%1\"",
     "export-marc: --format принимает rusmarc или marc21, а не «%1»"},
    {Msg::MarcImported, "Imported %1 records into %2 (%3 already there, left out)",
     "Импортировано записей в %2: %1 (уже были в каталоге и пропущены: %3)"},
    {Msg::MarcSkippedRecords, "Skipped %1 records that cannot be read or stored:",
     "Пропущено записей, которые нельзя прочитать или сохранить: %1"},
    {Msg::MarcNotes, "Notes (%1):", "Замечания (%1):"},
    {Msg::NotAnIsbn, "\"%1\" is not an ISBN", "«%1» не является ISBN"},
    {Msg::IsbnCheckDigit, "ISBN %1 has a wrong check digit (it should be %2)",
     "у ISBN %1 неверная контрольная цифра (должна быть %2)"},
    {Msg::FetchBadTarget,
     "--server %1: give a Z39.50 target HOST:PORT/DATABASE or an SRU URL http://HOST:PORT/PATH",
     "--server %1: укажите сервер Z39.50 ХОСТ:ПОРТ/БАЗА или адрес SRU http://ХОСТ:ПОРТ/ПУТЬ"},
    {Msg::FetchServerSkipped, "not asked again after an earlier failure: %1",
     "больше не опрашивается после прежнего сбоя: %1"},
    {Msg::FetchNoRecord, "the server sent no record", "сервер не прислал запись"},
    {Msg::FetchNotMarcXml, "the server's record is not MARCXML", "запись сервера — не MARCXML"},
    {Msg::FetchSruDoctype,
     "the server's answer declares a document type (<!DOCTYPE>), which SRU never needs; it was not read",
     "ответ сервера объявляет тип документа (<!DOCTYPE>), который SRU не нужен; ответ не прочитан"},
    {Msg::FetchSruTooManyAttributes,
     "an element of the server's answer has more than %1 attributes; the answer was not read",
     "в элементе ответа сервера больше %1 атрибутов; ответ не прочитан"},
    {Msg::FetchSruTooLarge, "the server's answer is larger than %1 MB; it was not read",
     "ответ сервера больше %1 МБ; он не прочитан"},
    {Msg::FetchSruBroken, "the server's answer is not well-formed XML: %1",
     "ответ сервера — неправильно построенный XML: %1"},
    {Msg::FetchOtherBook, "the server sent another book (ISBN %1); not stored",
     "сервер вернул другую книгу (ISBN %1); она не сохранена"},
    {Msg::FetchNeedsServer, "fetch: give at least one --server", "fetch: укажите хотя бы один --server"},
    {Msg::FetchNeedsIsbns, "fetch: give --isbn ISBN... or --isbn-file FILE",
     "fetch: укажите --isbn ISBN... или --isbn-file ФАЙЛ"},
    {Msg::FetchBadTimeout, "--timeout takes whole seconds from 1 to 600, not \"%1\"",
     "--timeout принимает целое число секунд от 1 до 600, а не «%1»"},
    {Msg::FetchAdded, "%1: added from %2: %3", "%1: добавлено с %2: %3"},
    {Msg::FetchInCatalogue, "%1: already in the catalogue", "%1: уже есть в каталоге"},
    {Msg::FetchNotFound, "%1: not found", "%1: не найдено"},
    {Msg::FetchFailed, "%1: failed: %2", "%1: сбой: %2"},
    {Msg::FetchRefused, "%1: not stored: %2", "%1: не сохранено: %2"},
    {Msg::FetchIsbnSkipped, "%1: %2; skipped", "%1: %2; пропущено"},
    {Msg::FetchSummary, "Fetched %1 records into %2: %3 already there, %4 not found, %5 failed, %6 not ISBNs",
     "Получено записей в %2: %1; уже были: %3, не найдено: %4, сбоев: %5, не ISBN: %6"},
    {Msg::FetchConnectFailed, "could not connect to the server", "не удалось подключиться к серверу"},
    {Msg::FetchTimedOut, "the server did not answer in time", "сервер не ответил вовремя"},
    {Msg::FetchConnectionLost, "the server closed the connection", "сервер разорвал соединение"},
    {Msg::FetchCancelled, "asking was stopped", "запрос прерван"},
    {Msg::FetchDeadline, "no whole answer within %1 s", "нет полного ответа за %1 с"},
    {Msg::FetchServerFailures, "%1 failed %2 time(s), the last: %3", "%1: сбоев: %2, последний: %3"},
    {Msg::MarcNothingToStore, "the record holds none of the catalogue's fields",
     "в записи нет ни одного из полей каталога"},
    {Msg::DuplicateSourceRecord, "record %1 of %2 is already in the catalogue; record left out",
     "запись %1 из %2 уже есть в каталоге; запись пропущена"},
    {Msg::DuplicateBook, "the book \"%1\" is already in the catalogue; record left out",
     "книга «%1» уже есть в каталоге; запись пропущена"},

    // Every command on a server, CSV imports held to the rules of MARC imports, and files that
    // are not regular files.
    {Msg::ServerMayNotAdd,
     "the role %1 may not add records to the catalogue of the database %2 (it only reads, or the "
     "server takes no changes); nothing was stored: connect as librarian to the primary server",
     "роли %1 нельзя добавлять записи в каталог базы данных %2 (она только читает или сервер не "
     "принимает изменений); ничего не сохранено: подключитесь как librarian к основному серверу"},
    {Msg::CreateOnServer,
     "create: %1 is a server; a catalogue on a server is made once by its administrator with "
     "tomariy-catalogue server-init SERVER",
     "create: %1 — сервер; каталог на сервере создаёт один раз его администратор командой "
     "tomariy-catalogue server-init СЕРВЕР"},
    {Msg::ServerOptionTwice, "%1: give the catalogue's server once, either as --server or in the arguments",
     "%1: укажите сервер каталога один раз: через --server или среди аргументов"},
    {Msg::NotRegularFile,
     "%1 is not a regular file (a folder, a pipe, a device or a broken link); nothing was read",
     "%1 не является обычным файлом (это папка, канал, устройство или битая ссылка); ничего не прочитано"},
    {Msg::CsvImported, "Imported %1 records into %2 (%3 already there, left out)",
     "Импортировано записей в %2: %1 (уже были в каталоге и пропущены: %3)"},
    {Msg::RecordNamed, "%1, \"%2\"", "%1, «%2»"},
    {Msg::RecordUnnamed, "a record without author and title (number %1 in order of entry)",
     "запись без автора и названия (номер %1 в порядке ввода)"},
    {Msg::IsbnNoteCheckDigit, "ISBN %1 has a wrong check digit (it should be %2); stored as given",
     "у ISBN %1 неверная контрольная цифра (должна быть %2); сохранено как есть"},
    {Msg::IsbnNoteMalformed, "ISBN %1 is not a 10- or 13-digit ISBN; stored as given",
     "ISBN %1 не является 10- или 13-значным ISBN; сохранено как есть"},
    {Msg::CannotReadCatalogue, "%1 cannot be read as a catalogue: %2", "%1 не читается как каталог: %2"},
    {Msg::PasswordHint,
     "the server asks for a password: put it into ~/.pgpass, one line "
     "host:port:database:user:password, and make the file private (chmod 0600 ~/.pgpass); "
     "nothing was changed",
     "сервер требует пароль: запишите его в ~/.pgpass строкой "
     "хост:порт:база:пользователь:пароль и закройте файл от других (chmod 0600 ~/.pgpass); "
     "ничего не изменено"},
    {Msg::FileMissingNotServer,
     "%1 does not exist; a catalogue on a server is named by its postgresql:// address or by "
     "--server \"%1\"",
     "%1 не существует; каталог на сервере называют адресом postgresql:// или через "
     "--server \"%1\""},
    // Descriptions, catalogue cards and lists of literature.
    {Msg::DescriptionUsage,
     "\n"
     "Descriptions, catalogue cards and lists of literature (CATALOGUE a file or a server):\n"
     "  describe CATALOGUE [--key N]...\n"
     "      Prints the bibliographic description of each record (every record, or those\n"
     "      named by --key), one a line.\n"
     "  cards CATALOGUE OUT.pdf [--key N... | --since-key N] [--since YYYY-MM-DD] [--a4]\n"
     "      Writes catalogue cards of 125 x 75 mm to a new PDF file: one card a page, or with\n"
     "      --a4 four cards to an A4 sheet with cut marks. --since-key N takes the records\n"
     "      from key N on (the books added since).\n"
     "  list CATALOGUE OUT.pdf|OUT.odt|OUT.txt [--title TEXT] [--group bbk] [--key N... | --since-key N]\n"
     "      [--since YYYY-MM-DD]\n"
     "      Writes a numbered list of literature in alphabetical order to a new file; --group\n"
     "      bbk groups it under the first level of the ББК index.\n"
     "  With --since D, cards and list take the books with a copy received on or after D.\n"
     "A server catalogue made before the table Details existed gets it from server-init SERVER.\n",
     "\n"
     "Описания, каталожные карточки и списки литературы (КАТАЛОГ — файл или сервер):\n"
     "  describe КАТАЛОГ [--key N]...\n"
     "      Выводит библиографическое описание каждой записи (всех или названных --key),\n"
     "      по одному в строке.\n"
     "  cards КАТАЛОГ ФАЙЛ.pdf [--key N... | --since-key N] [--since ГГГГ-ММ-ДД] [--a4]\n"
     "      Записывает каталожные карточки 125 × 75 мм в новый файл PDF: по карточке на\n"
     "      странице или, с --a4, по четыре на листе A4 с метками для резки. --since-key N\n"
     "      берёт записи начиная с ключа N (книги, поступившие с тех пор).\n"
     "  list КАТАЛОГ ФАЙЛ.pdf|ФАЙЛ.odt|ФАЙЛ.txt [--title ТЕКСТ] [--group bbk] [--key N... | --since-key N]\n"
     "      [--since ГГГГ-ММ-ДД]\n"
     "      Записывает нумерованный список литературы в алфавитном порядке в новый файл;\n"
     "      --group bbk группирует его по первому уровню индекса ББК.\n"
     "  С --since Д cards и list берут книги, экземпляр которых поступил в день Д или позже.\n"
     "Каталог на сервере, созданный до появления таблицы Details, получает её от server-init СЕРВЕР.\n"},
    {Msg::DescribeNoRecord, "no record with the key %1 in the catalogue",
     "в каталоге нет записи с ключом %1"},
    {Msg::BadKey, "--key takes the key of a record, a whole number from 1, not \"%1\"",
     "--key принимает ключ записи, целое число от 1, а не «%1»"},
    {Msg::BadSinceKey, "--since-key takes the key of a record, a whole number from 1, not \"%1\"",
     "--since-key принимает ключ записи, целое число от 1, а не «%1»"},
    {Msg::KeysAndSinceKey, "%1: give --key or --since-key, not both",
     "%1: укажите --key или --since-key, но не оба"},
    {Msg::NoRecordsChosen, "no records chosen: %1 was not written",
     "не выбрано ни одной записи: файл %1 не записан"},
    {Msg::CardsWritten, "Wrote %1 catalogue cards of %2 records to %3 (%4 pages)",
     "Записано каталожных карточек: %1 (записей: %2) в %3, страниц: %4"},
    {Msg::ListWritten, "Wrote a list of literature of %1 records to %2",
     "Записан список литературы из %1 записей в %2"},
    {Msg::ListFormatUnknown, "list: the file to write must end in .pdf, .odt or .txt, not \"%1\"",
     "list: имя файла должно оканчиваться на .pdf, .odt или .txt, а не «%1»"},
    {Msg::CardsFormatUnknown, "cards: the file to write must end in .pdf, not \"%1\"",
     "cards: имя файла должно оканчиваться на .pdf, а не «%1»"},
    {Msg::BadGroup, "--group takes bbk, not \"%1\"", "--group принимает bbk, а не «%1»"},
    {Msg::PrintHelperMissing,
     "cannot run %1, which writes the PDF and ODT files: %2; install it beside tomariy-catalogue",
     "не удаётся запустить %1, которая записывает файлы PDF и ODT: %2; установите её рядом с "
     "tomariy-catalogue"},
    {Msg::ServerDetailsAdded,
     "The database %1 had the table Main already: added the table Details for the fuller records, readable "
     "by reader and writable by librarian",
     "В базе данных %1 уже была таблица Main: добавлена таблица Details для дополнительных сведений записей "
     "(reader читает её, librarian изменяет)"},
    // The service command.
    {Msg::ServiceUsage,
     "\nThe program's Сервис menu (records by ISBN, imports from files, backups):\n"
     "  service PROGRAM_DIR [--fetch TARGET]... [--timeout SECONDS]\n"
     "      Writes or updates the [service] section of PROGRAM_DIR/tomariy.conf, which shows the\n"
     "      menu; each --fetch names a server to ask for records by ISBN (Z39.50\n"
     "      host:port/database or an SRU base URL), asked in this order. Each server is asked\n"
     "      one search first, and the command says which answered. Without --fetch the servers\n"
     "      already named are kept and asked again.\n",
     "\nМеню «Сервис» программы (записи по ISBN, импорт из файлов, резервные копии):\n"
     "  service ПАПКА_ПРОГРАММЫ [--fetch СЕРВЕР]... [--timeout СЕКУНДЫ]\n"
     "      Записывает или обновляет раздел [service] файла ПАПКА_ПРОГРАММЫ/tomariy.conf, который\n"
     "      включает меню; каждый --fetch называет сервер, у которого программа спрашивает записи\n"
     "      по ISBN (Z39.50 host:port/database или адрес SRU), в этом порядке. Каждому серверу\n"
     "      сначала задаётся один поиск, и команда сообщает, какие ответили. Без --fetch\n"
     "      остаются уже названные серверы, и они опрашиваются снова.\n"},
    {Msg::ServiceAnswers, "%1: answers", "%1: отвечает"},
    {Msg::ServiceNoAnswer, "%1: does not answer: %2 (kept in the file; the program will try it in turn)",
     "%1: не отвечает: %2 (оставлен в файле; программа будет спрашивать его в свою очередь)"},
    {Msg::ServiceWritten,
     "Wrote the [service] section of %1: %2 of %3 servers answered. The program there shows the Сервис menu "
     "from its next start.",
     "Раздел [service] записан в %1: ответили серверов — %2 из %3. Программа в этой папке покажет меню "
     "«Сервис» при следующем запуске."},
    {Msg::ServiceBadTarget,
     "--fetch %1: give a Z39.50 target HOST:PORT/DATABASE or an SRU URL http://HOST:PORT/PATH",
     "--fetch %1: укажите сервер Z39.50 ХОСТ:ПОРТ/БАЗА или адрес SRU http://ХОСТ:ПОРТ/ПУТЬ"},
    {Msg::RestoreRenumbered,
     "the role %1 may not set the records' keys, so the server numbered the restored records anew, "
     "in the backup's order; restart the program at every workstation before anyone stores again",
     "роли %1 нельзя задавать ключи записей, поэтому сервер пронумеровал восстановленные записи заново, "
     "в порядке копии; перезапустите программу на всех рабочих местах, прежде чем сохранять записи"},
    {Msg::MarcNotAFile, "%1 is not a regular file but %2; nothing was imported: give a file of records",
     "%1 — не обычный файл, а %2; ничего не импортировано: укажите файл с записями"},
    {Msg::MarcFileKindPipe, "a named pipe", "именованный канал"},
    {Msg::MarcFileKindFolder, "a folder", "папка"},
    {Msg::MarcFileKindDevice, "a device", "устройство"},
    {Msg::MarcFileKindSocket, "a socket", "сокет"},
    {Msg::MarcFileKindOther, "not a file of data", "не файл с данными"},
    {Msg::MarcXmlTooManyAttributes,
     "an element has more than %1 attributes (line %2); no MARCXML record has so many, the file is "
     "not read further",
     "у элемента больше %1 атрибутов (строка %2); у записей MARCXML их не бывает столько, файл дальше не "
     "читается"},
    {Msg::MarcNulInText, "a NUL byte in field %1 was read as a blank",
     "нулевой байт в поле %1 прочитан как пробел"},
    {Msg::AuthorMarkNotFound,
     "the author table has no entry at or below \"%1\" for its first letter; the author mark is left "
     "empty (add the letter's entries to the table)",
     "в таблице авторских знаков нет строки на первую букву «%1» до этого слова; авторский знак не "
     "проставлен (добавьте в таблицу строки на эту букву)"},
    {Msg::AuthorMarksUsage,
     "\nAuthor marks from the library's author table ([labels] author-table of tomariy.conf):\n"
     "  author-marks CATALOGUE [--all]\n"
     "      Fills every empty author mark of the fuller records from the author and title, in one\n"
     "      transaction; --all computes every mark again. The table is the one named by the\n"
     "      tomariy.conf beside the catalogue file, or in the program folder given in its place\n"
     "      (which names a server too). Lists the records no mark could be computed for and then\n"
     "      exits with 1.\n",
     "\nАвторские знаки по таблице библиотеки ([labels] author-table в tomariy.conf):\n"
     "  author-marks КАТАЛОГ [--all]\n"
     "      Проставляет все пустые авторские знаки по автору и заглавию, одной транзакцией;\n"
     "      --all вычисляет заново все знаки. Таблица — та, что названа в tomariy.conf рядом с\n"
     "      файлом каталога или в папке программы, указанной вместо него (там может быть назван и\n"
     "      сервер). Перечисляет записи, для которых знак вычислить не удалось, и тогда\n"
     "      завершается с кодом 1.\n"},
    {Msg::AuthorMarksFilled, "Author marks stored in %2: %1; %3 kept as they were, %4 could not be computed",
     "Авторских знаков записано в %2: %1; оставлено как было: %3, не удалось вычислить: %4"},
    {Msg::AuthorMarksUnmarked, "Records without an author mark (%1):", "Записи без авторского знака (%1):"},
    {Msg::AuthorMarksNoEntry, "the author table has no entry at or below \"%1\" for its first letter",
     "в таблице авторских знаков нет строки на первую букву «%1» до этого слова"},
    {Msg::AuthorMarksNoHeading, "neither author nor title to take a mark from",
     "нет ни автора, ни заглавия, от которых взять знак"},
    {Msg::AuthorMarksNoTable,
     "%1 names no author table: add the line \"author-table = FILE\" to its section [labels]",
     "В %1 не названа таблица авторских знаков: добавьте в раздел [labels] строку «author-table = ФАЙЛ»"},
    {Msg::AuthorMarksServerNeedsFolder,
     "for a catalogue on a server give the program folder whose tomariy.conf names the server and the "
     "author table",
     "для каталога на сервере укажите папку программы, в tomariy.conf которой названы сервер и таблица "
     "авторских знаков"},
    {Msg::LabelsUsage,
     "\nLabels of copies (sheets: glabels' templates, package glabels-data, or the library's own in\n"
     "[labels]):\n"
     "  labels CATALOGUE OUT.pdf --sheet NAME [--kind barcode|spine|both] [--start N] [--dpi N]\n"
     "         (--inventory N[-M]... | --batch NUMBER[/YEAR] [--textbooks] | --since YYYY-MM-DD)\n"
     "      Writes the labels of the copies named by inventory number (N-M: a range), of one batch\n"
     "      (its record number in the book of summary accounting: the latest year that has that\n"
     "      number, or NUMBER/YEAR for another year; --textbooks for the textbooks' fund) or\n"
     "      received since the date. barcode (the default): the copy's barcode; spine: the shelf\n"
     "      mark (first ББК index, else УДК, over the author mark of the fuller record or from\n"
     "      [labels] author-table) and the inventory number; both: side by side. --start N: the\n"
     "      first free label of the first sheet (from 1). --dpi N: the printer's resolution, which\n"
     "      the bars are whole dots of (300 by default). Written-off copies are left out and\n"
     "      listed; labels whose text does not fit are listed, the others written (exit code 1).\n"
     "  labels CATALOGUE (OUT.pdf --calibration | --offset RIGHT,DOWN) --sheet NAME\n"
     "      With --calibration, writes the calibration sheet of the sheet NAME (\"Avery L7160\"),\n"
     "      the offset kept for it applied: print it at 100 % and measure how far the marks are\n"
     "      off. With --offset, keeps the offset measured, in mm to the right and down\n"
     "      (negative: left, up; a point before decimals, e.g. --offset=1.5,-0.8), in the [labels]\n"
     "      section of the tomariy.conf beside the catalogue file (or in the program folder given\n"
     "      in its place).\n",
     "\nЭтикетки экземпляров (листы: шаблоны glabels из пакета glabels-data или листы библиотеки\n"
     "в [labels]):\n"
     "  labels КАТАЛОГ ФАЙЛ.pdf --sheet ИМЯ [--kind barcode|spine|both] [--start N] [--dpi N]\n"
     "         (--inventory N[-M]... | --batch НОМЕР[/ГОД] [--textbooks] | --since ГГГГ-ММ-ДД)\n"
     "      Записывает этикетки экземпляров с названными инвентарными номерами (N-M — диапазон),\n"
     "      одной партии (номер её записи в КСУ: последнего года, где есть такой номер, или\n"
     "      НОМЕР/ГОД для другого года; --textbooks — фонд учебников) или поступивших с даты.\n"
     "      barcode (по умолчанию) — штрихкод экземпляра; spine — шифр (первый индекс ББК, иначе\n"
     "      УДК, и авторский знак из полной записи или по таблице author-table из [labels]) и\n"
     "      инвентарный номер; both — то и другое рядом. --start N — первая свободная этикетка\n"
     "      первого листа (с 1). --dpi N — разрешение принтера, в целых точках которого строятся\n"
     "      штрихи (по умолчанию 300). Списанные экземпляры пропускаются и перечисляются; этикетки,\n"
     "      текст которых не помещается, перечисляются, остальные записываются (код выхода 1).\n"
     "  labels КАТАЛОГ (ФАЙЛ.pdf --calibration | --offset ВПРАВО,ВНИЗ) --sheet ИМЯ\n"
     "      С --calibration записывает калибровочный лист для листа ИМЯ («Avery L7160») с уже\n"
     "      сохранённым для него смещением: напечатайте его в масштабе 100 % и измерьте, насколько\n"
     "      смещены метки. С --offset сохраняет измеренное смещение в мм вправо и вниз\n"
     "      (отрицательное — влево, вверх; дробная часть через точку, например --offset=1.5,-0.8)\n"
     "      в разделе [labels] файла tomariy.conf рядом с файлом каталога (или в папке программы,\n"
     "      указанной вместо него).\n"},
    {Msg::LabelsNeedSheet, "labels needs --sheet NAME", "для labels нужен параметр --sheet ИМЯ"},
    {Msg::LabelsBadOffset, "the offset \"%1\" is not RIGHT,DOWN in millimetres from -20 to 20, e.g. 1.5,-0.8",
     "смещение «%1» не задано как ВПРАВО,ВНИЗ в миллиметрах от -20 до 20, например 1.5,-0.8"},
    {Msg::LabelsCalibrationWritten,
     "Wrote the calibration sheet of %1 to %2 (offset %3 mm right, %4 mm down)",
     "Калибровочный лист %1 записан в %2 (смещение вправо %3 мм, вниз %4 мм)"},
    {Msg::LabelsOffsetKept, "Kept the offset of %1 in %2: %3 mm right, %4 mm down",
     "Смещение листа %1 сохранено в %2: вправо %3 мм, вниз %4 мм"},
    {Msg::LabelsNeedCopies,
     "labels takes OUT.pdf and which copies (--inventory, --batch or --since), OUT.pdf with --calibration, "
     "or --offset RIGHT,DOWN without a file",
     "labels принимает ФАЙЛ.pdf и выбор экземпляров (--inventory, --batch или --since), ФАЙЛ.pdf с "
     "--calibration или --offset ВПРАВО,ВНИЗ без файла"},
    {Msg::LabelsCopiesTwice, "labels takes one of --inventory, --batch and --since, not several",
     "labels принимает что-то одно из --inventory, --batch и --since, а не несколько"},
    {Msg::LabelsTextbooksNeedBatch, "--textbooks names the fund of a --batch: give --batch NUMBER with it",
     "--textbooks указывает фонд партии --batch: укажите с ним --batch НОМЕР"},
    {Msg::LabelsBadKind, "--kind takes barcode, spine or both, not \"%1\"",
     "--kind принимает barcode, spine или both, а не «%1»"},
    {Msg::LabelsBadBatch, "--batch \"%1\" is not a record number of КСУ, NUMBER or NUMBER/YEAR (3 or 3/2026)",
     "--batch «%1» — не номер записи КСУ: НОМЕР или НОМЕР/ГОД (3 или 3/2026)"},
    {Msg::LabelsBadInventory, "--inventory \"%1\" is not an inventory number N or a range N-M",
     "--inventory «%1» — не инвентарный номер N и не диапазон N-M"},
    {Msg::LabelsNotPdf, "labels: the file to write must end in .pdf, not \"%1\"",
     "labels: имя файла должно оканчиваться на .pdf, а не «%1»"},
    {Msg::LabelsWrittenOff, "Left out, written off (%1): no label printed for them:",
     "Пропущены списанные экземпляры (%1), этикетки для них не печатаются:"},
    {Msg::LabelsNotes, "Spine labels with the index alone (%1), no author mark found:",
     "Ярлыки только с индексом (%1), авторский знак не найден:"},
    {Msg::LabelsRefused, "Labels not printed (%1), their text does not fit; the others are written:",
     "Не напечатаны этикетки (%1), их текст не помещается; остальные записаны:"},
    {Msg::LabelsWritten, "Wrote %1 labels (%2) to %6: sheets of %4: %3, from label %5",
     "Этикеток записано: %1 (%2), листов %4: %3, с этикетки %5, в %6"},
    {Msg::AccountsUsage,
     "\n"
     "The books of account of the copies (CATALOGUE a file or a server):\n"
     "  receive CATALOGUE ITEMS.csv --date YYYY-MM-DD --source TEXT [--document TEXT]\n"
     "          [--textbooks] [--off-balance] [--first-inventory N]\n"
     "      Receives a batch: ITEMS.csv names each book by ISBN or Key with Экземпляров and Цена\n"
     "      (and optionally Место, Взамен, Читатель). All rows or none are taken; prints the КСУ\n"
     "      record and the inventory numbers given. --first-inventory N goes on from a paper\n"
     "      inventory book.\n"
     "  write-off CATALOGUE --date YYYY-MM-DD --reason REASON --inventory N [N]... [--note TEXT]\n"
     "      Writes the copies off by a new act (REASON: устарелость, утрата, ветхость,\n"
     "      дефектность, непрофильность); prints the act's number.\n"
     "  copies CATALOGUE OUT.csv\n"
     "      Writes one row per copy to a new CSV file.\n"
     "  ksu CATALOGUE OUT.pdf|OUT.odt|OUT.csv [--year YYYY] [--textbooks]\n"
     "  inventory-book CATALOGUE OUT.pdf|OUT.odt|OUT.csv [--textbooks] [--from N] [--to N]\n"
     "  act CATALOGUE NUMBER OUT.pdf|OUT.odt|OUT.csv\n"
     "  statistics CATALOGUE OUT.pdf|OUT.odt|OUT.csv --year YYYY\n"
     "      Write the book of summary accounting of a year (this year without --year), the\n"
     "      inventory book, an act of write-off or the year's statistics to a new file.\n",
     "\n"
     "Учёт экземпляров (КАТАЛОГ — файл или сервер):\n"
     "  receive КАТАЛОГ ITEMS.csv --date ГГГГ-ММ-ДД --source ТЕКСТ [--document ТЕКСТ]\n"
     "          [--textbooks] [--off-balance] [--first-inventory N]\n"
     "      Принимает партию: ITEMS.csv называет каждую книгу по ISBN или Key, с колонками\n"
     "      Экземпляров и Цена (и, если нужно, Место, Взамен, Читатель). Принимаются все строки\n"
     "      или ни одной; печатает запись КСУ и выданные инвентарные номера. --first-inventory N\n"
     "      продолжает бумажную инвентарную книгу.\n"
     "  write-off КАТАЛОГ --date ГГГГ-ММ-ДД --reason ПРИЧИНА --inventory N [N]... [--note ТЕКСТ]\n"
     "      Списывает экземпляры новым актом (ПРИЧИНА: устарелость, утрата, ветхость,\n"
     "      дефектность, непрофильность); печатает номер акта.\n"
     "  copies КАТАЛОГ OUT.csv\n"
     "      Записывает в новый файл CSV по строке на экземпляр.\n"
     "  ksu КАТАЛОГ OUT.pdf|OUT.odt|OUT.csv [--year ГГГГ] [--textbooks]\n"
     "  inventory-book КАТАЛОГ OUT.pdf|OUT.odt|OUT.csv [--textbooks] [--from N] [--to N]\n"
     "  act КАТАЛОГ НОМЕР OUT.pdf|OUT.odt|OUT.csv\n"
     "  statistics КАТАЛОГ OUT.pdf|OUT.odt|OUT.csv --year ГГГГ\n"
     "      Записывают в новый файл книгу суммарного учёта за год (без --year — за текущий),\n"
     "      инвентарную книгу, акт списания или статистику за год.\n"},
    {Msg::OptionMissing, "%1 needs %2", "команде %1 нужен параметр %2"},
    {Msg::BadDate, "%1 \"%2\" is not a date YYYY-MM-DD", "%1 «%2» — не дата ГГГГ-ММ-ДД"},
    {Msg::BadWholeNumber, "%1 \"%2\" is not a whole number from 1", "%1 «%2» — не целое число от 1"},
    {Msg::BadReason, "unknown reason \"%1\"; nothing was written off: give one of %2",
     "причина «%1» неизвестна; ничего не списано: укажите одну из: %2"},
    {Msg::RegisterFormatUnknown, "%1: write the register to a file ending in .pdf, .odt or .csv",
     "%1: запишите документ в файл с окончанием .pdf, .odt или .csv"},
    {Msg::ItemsRefusedHeading, "The batch was not received, nothing was stored; rows to correct:",
     "Партия не принята, ничего не сохранено; исправьте строки:"},
    {Msg::Received, "Received %1 copies: КСУ record %2 of %3 (%4 fund)",
     "Принято экземпляров: %1; запись КСУ № %2 за %3 г. (фонд %4)"},
    {Msg::ReceivedItem, "  line %1: inventory numbers %2–%3", "  строка %1: инвентарные номера %2–%3"},
    {Msg::WrittenOff, "Act %1: %2 copies written off", "Акт № %1: списано экземпляров: %2"},
    {Msg::RegisterWritten, "Written %1", "Записан файл %1"},
    {Msg::AccountsProblem, "books of account: %1", "учёт экземпляров: %1"},
};

// Shared by the whole process and read without a lock, so it is to be set before other threads
// start making texts. A change reaches later calls only: a QString already returned keeps the
// language it was made in.
Language currentLanguage = Language::English;

// The phrases of PostgreSQL, libpq, YAZ and our own server code that reach a librarian, with
// their Russian; \1... keep the names and numbers of the original.
struct ForeignPhrase {
    // A QRegularExpression pattern, unanchored and case-sensitive: it finds its phrase anywhere in
    // a longer text, and \bTimeout\b leaves "timeout expired" to its own entry. The raw literals
    // R"re(...)re" take quotes and backslashes as they are, but a literal dot, bracket,
    // parenthesis or question mark still needs its backslash for the expression. The replacement
    // is an ordinary literal, so a back-reference is written \\1 there; it may use the groups in
    // another order, as the check constraint entry puts \2 before \1.
    const char *pattern;
    const char *russian;
};

// Applied from top to bottom, each to what the earlier ones left, so a phrase that contains
// another must come first. If "tomariy\.conf: is not a regular file" stood above the entry for a
// link, it would turn the start of that sentence into Russian, the link entry would no longer
// match, and the rest would stay English. The entry that begins with \n?Either takes the newline
// before it along and puts "; " in its place, which joins the advice to the certificate message on
// one line. A phrase without an entry stays in English amid the Russian.
const ForeignPhrase kForeignPhrases[] = {
    {R"re(connection to server at "([^"]*)" \(([^)]*)\), port (\d+) failed: )re",
     "не удалось подключиться к серверу «\\1» (\\2), порт \\3: "},
    {R"re(connection to server at "([^"]*)", port (\d+) failed: )re",
     "не удалось подключиться к серверу «\\1», порт \\2: "},
    {R"re(connection to server on socket "([^"]*)" failed: )re",
     "не удалось подключиться к серверу через сокет «\\1»: "},
    {R"re(Connection refused)re", "соединение отвергнуто"},
    {R"re(Is the server running on that host and accepting TCP/IP connections\?)re",
     "Проверьте, что сервер запущен и принимает соединения по TCP/IP."},
    {R"re(Is the server running locally and accepting connections on that socket\?)re",
     "Проверьте, что сервер запущен и принимает соединения через этот сокет."},
    {R"re(No such file or directory)re", "нет такого файла или папки"},
    {R"re(could not translate host name "([^"]*)" to address: )re",
     "не удаётся найти адрес компьютера «\\1»: "},
    {R"re(Name or service not known)re", "имя неизвестно"},
    {R"re(Temporary failure in name resolution)re", "временный сбой поиска имени"},
    {R"re(timeout expired)re", "время ожидания истекло"},
    {R"re(fe_sendauth: no password supplied)re", "пароль не передан (fe_sendauth)"},
    {R"re(password authentication failed for user "([^"]*)")re", "пароль пользователя «\\1» не подошёл"},
    {R"re(database "([^"]*)" does not exist)re", "базы данных «\\1» на сервере нет"},
    {R"re(role "([^"]*)" does not exist)re", "пользователя (роли) «\\1» на сервере нет"},
    {R"re(relation "([^"]*)" does not exist)re", "таблицы «\\1» нет"},
    {R"re(permission denied for table (\S+))re", "нет права изменять таблицу \\1"},
    {R"re(new row for relation "([^"]*)" violates check constraint "([^"]*)")re",
     "значение не помещается в столбец (ограничение «\\2» таблицы «\\1»)"},
    {R"re(canceling statement due to lock timeout)re",
     "запись занята другим рабочим местом дольше допустимого; повторите позже"},
    {R"re(canceling statement due to statement timeout)re", "сервер не ответил вовремя; повторите позже"},
    {R"re(server closed the connection unexpectedly)re", "сервер неожиданно закрыл соединение"},
    {R"re(terminating connection due to administrator command)re", "администратор сервера закрыл соединение"},
    {R"re(the connection to the server was lost)re", "связь с сервером потеряна"},
    {R"re(server does not support SSL, but SSL was required)re",
     "сервер не поддерживает TLS (SSL), а подключение его требует"},
    {R"re(root certificate file "([^"]*)" does not exist)re",
     "нет файла сертификата удостоверяющего центра «\\1» (для sslmode=verify-full его кладут в "
     "~/.postgresql/root.crt)"},
    {R"re(certificate verify failed)re", "сертификат сервера не прошёл проверку"},
    {R"re(\n?Either provide the file or change sslmode to disable server certificate verification\.)re",
     "; файл выдаёт администратор сервера"},
    {R"re(invalid connection option "([^"]*)")re", "неизвестный параметр подключения «\\1»"},
    {R"re(the connection string holds a password; keep it in ~/\.pgpass or pg_service\.conf instead)re",
     "в строке подключения есть пароль; храните его в ~/.pgpass или pg_service.conf"},
    {R"re(the database (\S+) already has the table (\S+); nothing was changed)re",
     "в базе данных \\1 уже есть таблица \\2; ничего не изменено"},
    // The program's words for a tomariy.conf it refuses (its window shows them as they are).
    {R"re(tomariy\.conf, line (\d+): )re", "tomariy.conf, строка \\1: "},
    {R"re(: is not a regular file: it is a link to (.*), which does not exist)re",
     ": не обычный файл, а ссылка на \\1, которого нет"},
    {R"re(tomariy\.conf: is not a regular file)re", "tomariy.conf: не обычный файл"},
    {R"re(tomariy\.conf: cannot be read: )re", "tomariy.conf: не читается: "},
    {R"re(is too large for a settings file)re", "слишком велик для файла настроек"},
    {R"re(tomariy\.conf: is not UTF-8 text)re", "tomariy.conf: не является текстом в UTF-8"},
    {R"re(no key server in section \[catalogue\])re", "в разделе [catalogue] нет ключа server"},
    {R"re(a section name must end with \])re", "имя раздела должно оканчиваться на ]"},
    {R"re(unknown section \[([^\]]*)\]; the sections are \[catalogue\] and \[service\])re",
     "неизвестный раздел [\\1]; разделы: [catalogue] и [service]"},
    {R"re(expected key = value)re", "ожидается «ключ = значение»"},
    {R"re(a key before the section \[catalogue\])re", "ключ перед разделом [catalogue]"},
    {R"re(unknown key "([^"]*)" in section \[catalogue\]; the only key is server)re",
     "неизвестный ключ «\\1» в разделе [catalogue]; единственный ключ — server"},
    {R"re(unknown key "([^"]*)" in section \[service\]; the keys are fetch, fetch-timeout and backup-folder)re",
     "неизвестный ключ «\\1» в разделе [service]; ключи: fetch, fetch-timeout и backup-folder"},
    {R"re(\b(server|backup-folder) has no value)re", "у ключа \\1 нет значения"},
    {R"re(fetch-timeout must be a whole number of seconds from 1 to 600, not "([^"]*)")re",
     "fetch-timeout — целое число секунд от 1 до 600, а не «\\1»"},
    {R"re(\b(\S+) is given twice \(first on line (\d+)\))re", "\\1 указан дважды (впервые в строке \\2)"},
    {R"re("([^"]*)" is no server to fetch from: give host:port/database \(Z39\.50\) or an http:// or https:// address \(SRU\))re",
     "«\\1» — не сервер записей: укажите хост:порт/база (Z39.50) или адрес http:// или https:// (SRU)"},
    // libpq's words for a connection string it cannot read.
    {R"re(end of string reached when looking for matching "\]" in IPv6 host address in URI: )re",
     "в адресе IPv6 нет закрывающей «]»: "},
    {R"re(invalid IPv6 host address in URI: )re", "неверный адрес IPv6 в URI: "},
    {R"re(missing "=" after "([^"]*)" in connection info string)re",
     "в строке подключения после «\\1» нет «=»"},
    {R"re(unterminated quoted string in connection info string)re",
     "в строке подключения не закрыта кавычка"},
    {R"re(invalid URI query parameter: "([^"]*)")re", "неизвестный параметр адреса «\\1»"},
    {R"re(invalid percent-encoded token: "([^"]*)")re", "неверная %-последовательность в «\\1»"},
    // SQLite's texts (the program shows them as they are; the tool in the user's language).
    {R"re(file is not a database)re", "файл не является базой данных"},
    {R"re(unable to open database file)re", "не удаётся открыть файл базы данных"},
    {R"re(database is locked)re", "база данных занята другой программой"},
    {R"re(database disk image is malformed)re", "файл базы данных повреждён"},
    {R"re(attempt to write a readonly database)re", "база данных открыта только для чтения"},
    {R"re(database or disk is full)re", "база данных или диск заполнены"},
    {R"re(disk I/O error)re", "ошибка ввода-вывода диска"},
    {R"re(no such table: (\S+))re", "нет таблицы \\1"},
    {R"re(no such column: (\S+))re", "нет столбца \\1"},
    // The system's texts (the tool keeps the C library in English and puts them into Russian here).
    {R"re(Permission denied)re", "доступ запрещён"},
    {R"re(No space left on device)re", "на диске не осталось места"},
    {R"re(Read-only file system)re", "файловая система только для чтения"},
    {R"re(Is a directory)re", "это папка"},
    {R"re(Not a directory)re", "это не папка"},
    {R"re(File exists)re", "файл уже существует"},
    {R"re(Disk quota exceeded)re", "превышена дисковая квота"},
    {R"re(Input/output error)re", "ошибка ввода-вывода"},
    {R"re(Too many open files)re", "открыто слишком много файлов"},
    {R"re(Operation not permitted)re", "операция не разрешена"},
    // YAZ's texts of a Z39.50 or SRU server that cannot be reached or does not answer.
    {R"re(\bConnect failed\b)re", "не удалось подключиться"},
    {R"re(\bTimeout\b)re", "время ожидания истекло"},
};

} // namespace

// Takes the language from the first of three variables that is not empty, even when a later one
// names another. LC_ALL=C with LANG=ru_RU.UTF-8 gives English; LC_ALL empty, LC_MESSAGES unset and
// LANG=ru_RU.UTF-8 gives Russian. It reads the environment itself and not the C library's locale,
// so a setlocale() call before it does not alter the answer, and it stores nothing: the caller has
// to pass the result to SetLanguage().
Language LanguageFromEnvironment()
{
    // The order is the C library's own precedence for messages, from the override of all
    // categories down to the general default. In another order LANG could win over an LC_ALL that
    // a user set for a single run.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // qgetenv() gives an empty array both for a variable that is unset and for one set to
        // nothing, so the test below passes over the two alike and goes on to the next name.
        const QByteArray value = qgetenv(name);
        // Only the first two letters count, in lower case: "ru", "ru_RU" and "ru_RU.UTF-8" all
        // choose Russian, while "C", "POSIX" and "en_US.UTF-8" choose English. The return stands
        // inside the loop, so a value that is not Russian ends the search too and does not let a
        // later variable decide.
        if (!value.isEmpty())
            return value.startsWith("ru") ? Language::Russian : Language::English;
    }
    // Reached when none of the three variables holds anything, as can happen for a job started by
    // a scheduler; the answer is then the same as the language the program starts with.
    return Language::English;
}

// Belongs at the start of a program, before threads run, because setlocale() changes the locale of
// the whole process and is not made for use beside threads that rely on it. It also has to come
// after anything that calls setlocale(LC_ALL, ""), as Qt's application object does on Unix, since
// such a call would set the message category from the environment again and undo the first step
// here.
void UseLanguageOfEnvironment()
{
    // Keeps the texts of strerror() and of libraries that translate by this category in English,
    // which is what the patterns of kForeignPhrases match. Under a Russian locale they would
    // arrive partly translated in the libraries' own words and pass through unmatched. Only the
    // message category changes; character set, number and date rules stay as they were. Texts a
    // PostgreSQL server composes follow that server's settings, which this does not reach.
    std::setlocale(LC_MESSAGES, "C");
    // Works after the reset above because the language comes from the environment variables, which
    // setlocale() leaves alone.
    SetLanguage(LanguageFromEnvironment());
}

// Changes the language of the texts made here and nothing else: the C library's locale stays as it
// is. A program that calls this directly, without UseLanguageOfEnvironment(), therefore has to
// keep LC_MESSAGES in English itself, or the system's own texts may not match the phrases to be
// rewritten.
void SetLanguage(Language language)
{
    currentLanguage = language;
}

// Gives English until SetLanguage() has run, whatever the environment says, since nothing here
// reads the environment by itself when the program starts.
Language CurrentLanguage()
{
    return currentLanguage;
}

// Looks the id up from the top of the table at each call and makes a new QString from the UTF-8
// text, which the caller may fill and keep. Markers come back unfilled: FileExists in English
// returns "%1 already exists", and the caller adds the name with arg(). The language argument wins
// over the process-wide one, so a text can be had in either language without switching the setting
// for everyone else.
QString Tr(Msg id, Language language)
{
    // A linear search over a table of a few hundred entries, cheap enough for messages to people;
    // a caller that needs one text for many rows does better to fetch it once before its loop. The
    // choice below tests for Russian alone, so any other value of Language gets the English text.
    for (const MessageText &text : kTexts)
        if (text.id == id)
            return QString::fromUtf8(language == Language::Russian ? text.russian : text.english);
    // An id without an entry ends here with a null QString and no error. Filled with arg(), it
    // stays empty and Qt logs a warning about a missing argument, so a forgotten entry shows up as
    // a blank message.
    return {};
}

// Takes the language as it is at the moment of the call. A result kept in a static variable would
// hold on to the language of its first use, even after a later SetLanguage().
QString Tr(Msg id)
{
    return Tr(id, currentLanguage);
}

// Rewrites the known phrases of a text that came from a library, the system or the program's
// settings reader, and adds advice where a server wanted a password. In Russian, 'connection to
// server at "lib", port 5432 failed: timeout expired' is changed by two entries into "не удалось
// подключиться к серверу «lib», порт 5432: время ожидания истекло". In English the text itself is
// left as it came. Call it once per text: its English result still holds the password phrase, so a
// second pass would add the advice again.
QString ForeignTextInLanguage(const QString &text)
{
    // The rewriting goes on in a copy because the password test further down needs the text as it
    // arrived.
    QString shown = text;
    // English needs no rewriting, as the patterns are English already. For Russian, every entry is
    // tried and every occurrence replaced, and the expressions are built anew at each call, which
    // suits failure messages and not a loop over many records. An expression that does not compile
    // makes Qt log a warning and leaves the text unchanged, so a mistake in one pattern costs that
    // phrase alone.
    if (currentLanguage == Language::Russian)
        for (const ForeignPhrase &phrase : kForeignPhrases)
            shown.replace(QRegularExpression(QString::fromUtf8(phrase.pattern)),
                          QString::fromUtf8(phrase.russian));
    // Tests the original and not the rewritten copy: in Russian the phrase has by now become
    // "пароль не передан (fe_sendauth)" and would no longer be found. The advice is added after
    // the loop, so no pattern is applied to it, and it comes from Tr() in the same language as the
    // rest. An English text ends "fe_sendauth: no password supplied; the server asks for a
    // password: ...".
    if (text.contains(QLatin1String("fe_sendauth: no password supplied")))
        shown += QStringLiteral("; ") + Tr(Msg::PasswordHint);
    // A text in which nothing matched comes back as it was, which for an empty text means empty.
    return shown;
}

// The form in which a failure is to be shown to a person; ForeignTextInLanguage() alone leaves out
// the step that deals with passwords.
QString ShownFailure(const QString &text)
{
    // The phrases are rewritten first, so that their patterns meet the text just as the library
    // wrote it. Several of them copy a piece of the connection string or address into the Russian,
    // such as the entries for 'missing "="' and for an invalid percent-encoded token, and
    // WithoutPasswords() therefore has to be given the finished text, with those pieces in it.
    return WithoutPasswords(ForeignTextInLanguage(text));
}
