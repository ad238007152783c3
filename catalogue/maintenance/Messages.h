#pragma once
// The texts the catalogue maintenance tool shows, in English and Russian side by side in one
// table (Messages.cpp). The language is chosen once, from the locale, by the tool's main.

#include <QString>

enum class Language { English, Russian };

// Russian when the locale that decides message texts (LC_ALL, else LC_MESSAGES, else LANG, the
// first that is set and not empty) starts with "ru"; English otherwise.
Language LanguageFromEnvironment();
void SetLanguage(Language language);
Language CurrentLanguage();

enum class Msg {
    Usage,
    UsageHint,
    UnknownCommand,
    WrongArgumentCount,
    UnknownOption,
    OptionNeedsValue,
    BadMapping,
    Created,
    Imported,
    SkippedRows,
    Exported,
    CheckClean,
    CheckProblems,
    IntegrityProblem,
    SchemaProblem,
    IsbnWrongCheckDigit,
    IsbnMalformed,
    FileExists,
    FileMissing,
    CannotRead,
    CannotWrite,
    AccessFileAsCatalogue,
    NotAnAccessFile,
    NotReadOnly,
    LineRef,
    RecordRef,
    FieldCount,
    ValueTooLong,
    CsvEmpty,
    HeaderUnknownColumn,
    HeaderDuplicate,
    MappingUnknownColumn,
    MappingTwice,
    CsvColumnMissing,
    TableColumnMissing,
    QuoteNotClosed,
    NotUtf8,
    UnknownEncoding,
    BadBytes,
    TableMissing,
    NoTables,
    ColumnNotText,
    CannotOpenAccess,
    BackupMade,
    BackupRemoved,
    CopyNotSound,
    BackupNotSound,
    CatalogueInUse,
    LockHeld,
    HeldByProcesses,
    Restored,
    KeptCurrent,
    SameFile,
    CopyFailed,
    BadKeep,
    ServerUsage,
    ServerHasNoCatalogue,
    ServerNotEmpty,
    ServerInitDone,
    CopiedRecords,
    ConfigWritten,
    ConfigReadOnly,
    ConfigReadWrite,
    CopyNeedsServer,
    NotADirectory,
    MarcRecordAt,
    MarcRecordAtLine,
    MarcShortLeader,
    MarcBadLength,
    MarcTruncated,
    MarcNoTerminator,
    MarcUnreadable,
    MarcDamaged,
    MarcNoFields,
    MarcBadText,
    MarcXmlBroken,
    MarcXmlNoRecords,
    MarcXmlUnreadable,
    MarcValueCut,
    MarcDuplicateIsbn,
    MarcBadFormat,
    MarcExportFormat,
    MarcImported,
    MarcSkippedRecords,
    MarcNotes,
    NotAnIsbn,
    IsbnCheckDigit,
    FetchBadTarget,
    FetchServerSkipped,
    FetchNoRecord,
    FetchNeedsServer,
    FetchNeedsIsbns,
    FetchBadTimeout,
    FetchAdded,
    FetchInCatalogue,
    FetchNotFound,
    FetchFailed,
    FetchRefused,
    FetchIsbnSkipped,
    FetchSummary,
    // Asking servers: YAZ's client errors in the tool's words, the deadline, the failed servers.
    FetchConnectFailed,
    FetchTimedOut,
    FetchConnectionLost,
    FetchCancelled,
    FetchDeadline,
    FetchServerFailures,
    MarcNothingToStore,

    // Every command on a server, CSV imports held to the rules of MARC imports, and files that
    // are not regular files.
    ServerMayNotAdd,
    CreateOnServer,
    ServerOptionTwice,
    NotRegularFile,
    CsvImported,
    RecordNamed,
    RecordUnnamed,
    IsbnNoteCheckDigit,
    IsbnNoteMalformed,
    CannotReadCatalogue,
    PasswordHint,
    FileMissingNotServer,
    Count
};

// The text of `id` in the current language; "%1"... are filled in with QString::arg.
QString Tr(Msg id);
// The same text in a given language (for tests that compare both).
QString Tr(Msg id, Language language);

// A text of the server, of libpq or of YAZ (which speak English unless the system translates
// them) in the current language: the phrases we know are put into Russian under a Russian
// locale, names and numbers kept; a missing password gets the hint where it belongs.
QString ForeignTextInLanguage(const QString &text);
