#pragma once
// A throw-away PostgreSQL server for the server benchmarks, started and removed by
// scripts/start-postgres.sh (the target defines SCRIPTS_DIR), with the catalogue's database
// "bench" reached as its roles.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <cstdio>

struct BenchServer {
    QString dir, port;

    BenchServer()
    {
        QProcess start;
        start.start(script(), {"start"});
        start.waitForFinished(-1);
        for (const QByteArray &line : start.readAllStandardOutput().split('\n')) {
            const QByteArray assignment = line.split(';').value(0);
            const QString value = QString::fromLocal8Bit(assignment.mid(assignment.indexOf('=') + 1));
            if (assignment.startsWith("TOMARIY_TEST_PG_DIR="))
                dir = value;
            else if (assignment.startsWith("TOMARIY_TEST_PG_PORT="))
                port = value;
        }
    }
    ~BenchServer() { QProcess::execute(script(), {"remove", dir}); }
    BenchServer(const BenchServer &) = delete;
    BenchServer &operator=(const BenchServer &) = delete;

    // Whether the server started, saying so on stderr when it did not; once started, the roles'
    // passwords are read from its pgpass file.
    bool Started() const
    {
        if (port.isEmpty()) {
            std::fprintf(stderr, "the PostgreSQL server did not start\n");
            return false;
        }
        qputenv("PGPASSFILE", QFile::encodeName(dir + "/pgpass"));
        return true;
    }

    // The server's administrator, over its socket, in database `db`.
    QString Admin(const QString &db) const
    {
        return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3").arg(dir, port, db);
    }
    // A workstation's role ("librarian", "reader") over TCP, in the database "bench".
    QString Role(const QString &role) const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 user=%2 dbname=bench").arg(port, role);
    }

private:
    static QString script() { return QStringLiteral(SCRIPTS_DIR "/start-postgres.sh"); }
};
