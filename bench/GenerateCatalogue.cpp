// The record generator shared by the benchmarks: fixed word lists and a seeded generator.

#include "GenerateCatalogue.h"

#include "catalogue/CatalogueFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace {

const char16_t *kSurnames[] = {u"Иванов",   u"Петров",   u"Сидоров",  u"Кузнецов", u"Смирнов", u"Попов",
                               u"Васильев", u"Соколов",  u"Михайлов", u"Новиков",  u"Фёдоров", u"Морозов",
                               u"Волков",   u"Алексеев", u"Лебедев",  u"Семёнов",  u"Егоров",  u"Павлов",
                               u"Козлов",   u"Степанов", u"Николаев", u"Орлов",    u"Андреев", u"Макаров",
                               u"Никитин",  u"Захаров",  u"Зайцев",   u"Соловьёв"};
const char16_t *kWords[] = {u"история", u"основы",    u"курс",    u"словарь",    u"жизнь",      u"мир",
                            u"война",   u"наука",     u"сказки",  u"рассказы",   u"повесть",    u"лекции",
                            u"очерки",  u"практикум", u"русской", u"литературы", u"математики", u"физики",
                            u"природы", u"города",    u"края",    u"языка"};
const char16_t *kPublishers[] = {u"Эксмо", u"АСТ",   u"Азбука", u"Просвещение",        u"Наука",
                                 u"Дрофа", u"Питер", u"Росмэн", u"Детская литература", u"Мысль"};

template <size_t N>
QString pick(const char16_t *(&list)[N], QRandomGenerator &random)
{
    return QString::fromUtf16(list[random.bounded(int(N))]);
}

} // namespace

void GenerateCatalogue(const QString &path, int records)
{
    CreateCatalogueFile(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Main "
                       "(\"УДК\",\"ББК\",\"Автор\",\"Название\",\"Издательство\",\"Год\",\"Объем\",\"ISBN\") "
                       "VALUES (?,?,?,?,?,?,?,?)",
                       -1, &insert, nullptr);
    QRandomGenerator random(42);
    for (int i = 0; i < records; ++i) {
        const QString author = pick(kSurnames, random) + QStringLiteral(" %1. %2.")
                                                             .arg(QChar(u'А' + random.bounded(32)))
                                                             .arg(QChar(u'А' + random.bounded(32)));
        QString title = pick(kWords, random);
        title[0] = title[0].toUpper();
        title += u' ' + pick(kWords, random) + u' ' + pick(kWords, random);
        const QString values[8] = {
            QStringLiteral("%1.%2").arg(random.bounded(1000)).arg(random.bounded(1000)),
            QStringLiteral("%1.%2").arg(random.bounded(100)).arg(random.bounded(100)),
            author,
            title,
            pick(kPublishers, random),
            QString::number(1950 + random.bounded(75)),
            QStringLiteral("%1 с.").arg(50 + random.bounded(900)),
            QStringLiteral("978-5-%1-%2-%3")
                .arg(random.bounded(10000), 4, 10, QChar(u'0'))
                .arg(random.bounded(10000), 4, 10, QChar(u'0'))
                .arg(random.bounded(10))};
        for (int f = 0; f < 8; ++f) {
            const QByteArray v = values[f].toUtf8();
            sqlite3_bind_text(insert, f + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double SqliteCommandReadSeconds(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QProcess sqlite;
    sqlite.setStandardOutputFile(QProcess::nullDevice());
    sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral("select * from Main")});
    sqlite.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}
