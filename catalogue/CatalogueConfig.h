#pragma once
// tomariy.conf, the file beside the program that puts the catalogue on a PostgreSQL server:
//
//   [catalogue]
//   server = postgresql://librarian@library-server/catalogue
//
// A section [service] switches on the program's Сервис menu (records by ISBN from other
// libraries' servers, imports from files, backups); it may stand alone or beside [catalogue]:
//
//   [service]
//   fetch = 127.0.0.1:2100/rusmarc
//   fetch = http://catalogue.example.org/sru
//   fetch-timeout = 10
//   backup-folder = /srv/backups/tomariy
//
// A section [lending] sets the desk's rules (each key optional, the defaults shown):
//
//   [lending]
//   term = 14                 ; days a book other than a textbook goes out for, 1 to 365
//   textbooks-until = 31.05   ; day and month (DD.MM) the school year's textbooks are due
//   limit = 5                 ; books other than textbooks a reader may have out, 1 to 100
//   last-class = 11           ; the class whose pupils go to "выпуск" when classes move up
//
// The file is read strictly: a line it does not understand, an unknown section or key, a key
// given twice, a missing server or a connection string holding a password, a fetch target that
// is neither "host:port/database" nor an http(s) URL, a timeout that is no whole number of
// seconds from 1 to 600 are refused with the file's name and the line. Without the file the
// catalogue is db.mdb and there is no Сервис menu.

#include <QString>
#include <QStringList>
#include <optional>

inline const QString kCatalogueConfigFile = QStringLiteral("tomariy.conf");

// The server named by tomariy.conf in `directory`, empty when there is no such file. Throws
// EDatabaseError naming the file and line of the fault.
QString ReadCatalogueServer(const QString &directory);

// The text of a tomariy.conf that names `server`.
QByteArray CatalogueConfigText(const QString &server);

inline constexpr int kDefaultFetchTimeout = 10;

struct ServiceSettings {
    QStringList fetch;                       // Z39.50 or SRU targets, asked in this order
    int fetchTimeout = kDefaultFetchTimeout; // seconds per server and ISBN
    QString backupFolder;                    // as written; empty: backups/ beside the program
};

struct LendingSettings {
    int termDays = 14;
    // The day and month textbooks are due back: the first such day on or after the loan.
    int textbooksDueDay = 31, textbooksDueMonth = 5;
    int limit = 5;
    int lastClass = 11;
};

struct ProgramConfig {
    QString server;                         // empty: the catalogue is db.mdb
    std::optional<ServiceSettings> service; // present exactly when the file has [service]
    std::optional<LendingSettings> lending; // present exactly when the file has [lending]
};

// Everything tomariy.conf in `directory` says; nothing when there is no such file. Throws
// EDatabaseError naming the file and line of the fault.
ProgramConfig ReadProgramConfig(const QString &directory);

// Why `target` is no fetch target the program and the tool take, or an empty string.
QString FetchTargetFault(const QString &target);

// The lines of a [service] section holding `settings`, the default timeout left out.
QString ServiceSectionText(const ServiceSettings &settings);

// `configText` (a whole tomariy.conf, possibly empty) with its [service] section replaced by
// `settings`, or the section added at the end; comments and other sections are kept as they are.
QByteArray WithServiceSection(const QString &configText, const ServiceSettings &settings);
