#pragma once
// The texts the catalogue maintenance tool shows, in English and Russian side by side in one
// table (Messages.cpp). The language is chosen once, from the locale, by the tool's main.

#include <QString>

enum class Language { English, Russian };

// Russian when the locale that decides message texts (LC_ALL, else LC_MESSAGES, else LANG, the
// first that is set and not empty) starts with "ru"; English otherwise.
Language LanguageFromEnvironment();
// Sets the language from the environment, and keeps the C libraries' own texts (the system's,
// libpq's, which they would translate where the machine has the locale generated) in English:
// the tool puts them into the language itself, so that a text reads the same on every machine.
// Called by the tool's mains once the application object has set the locale up.
void UseLanguageOfEnvironment();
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
    IsbnCyrillicX,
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
    BackupFolderOpen,
    DiskFull,
    BackupWriteFailed,
    RestoreWriteFailed,
    KeepCurrentFailed,
    RestoreNotRegular,
    BackupSourceNotRegular,
    OwnerNotKept,
    ServerRestored,
    ServerRestoreFailed,
    ServerBackupFailed,
    RestoreNeedsWriter,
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
    // Descriptions, catalogue cards and lists of literature.
    DescriptionUsage,
    DescribeNoRecord,
    BadKey,
    BadSinceKey,
    KeysAndSinceKey,
    NoRecordsChosen,
    CardsWritten,
    ListWritten,
    ListFormatUnknown,
    CardsFormatUnknown,
    BadGroup,
    PrintHelperMissing,
    ServerDetailsAdded,
    // The service command, which switches on the program's Сервис menu.
    ServiceUsage,
    ServiceAnswers,
    ServiceNoAnswer,
    ServiceWritten,
    ServiceBadTarget,
    ServerUpToDate,
    ServerChangesAdded,
    ServerGrantsNarrowed,
    // A restore by a role that may not set keys.
    RestoreRenumbered,
    MarcNotAFile,
    MarcFileKindPipe,
    MarcFileKindFolder,
    MarcFileKindDevice,
    MarcFileKindSocket,
    MarcFileKindOther,
    MarcXmlTooManyAttributes,
    MarcNulInText,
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
// A failure's text as the tool shows it, on the terminal and in the daily backup's journal:
// ForeignTextInLanguage's, with no password of a connection string left in it.
QString ShownFailure(const QString &text);
