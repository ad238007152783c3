#include "ServerTexts.h"

#include "platform/data/WithoutPasswords.h"
#include "platform/data/postgres/PgConnection.h"

#include <QMap>
#include <QStringList>

namespace {

// The keywords of a connection string that name the server, with what they are called here.
struct Naming {
    const char *keyword;
    const char16_t *name;
};
constexpr Naming kNaming[] = {
    {"service", u"служба"}, {"host", u"сервер"}, {"hostaddr", u"адрес"},
    {"port", u"порт"},      {"dbname", u"база"}, {"user", u"роль"},
};

bool isConnectionString(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://")) ||
           text.contains(u'=');
}

// The values of the naming keywords; a dbname that is a connection string of its own (libpq
// expands it) is read for its parts in turn.
void collect(const QString &server, QMap<QString, QString> &found, int depth = 0)
{
    const auto options = PgConnectionOptions(server);
    if (!options)
        return;
    for (const auto &[keyword, value] : *options) {
        if (keyword == u"dbname" && depth == 0 && isConnectionString(value)) {
            collect(value, found, depth + 1);
            continue;
        }
        found.insert(keyword, value);
    }
}

} // namespace

ServerStoreWords CatalogueServerWords()
{
    ServerStoreWords words;
    words.storeConflict = QStringLiteral(
        "Запись изменена или удалена на другом рабочем месте; ваша правка не сохранена и осталась в "
        "окне. Перепишите себе нужное, отмените правку клавишей Esc — запись покажется такой, какой "
        "её сохранили там (если нет, перезапустите программу), — и внесите правку снова.");
    words.deleteConflict = QStringLiteral(
        "Запись изменена или удалена на другом рабочем месте и здесь не удалена. Посмотрите, какой "
        "она стала (если вы начали её править, отмените правку клавишей Esc; если запись не "
        "обновится, перезапустите программу), и удалите её снова, если она не нужна.");
    words.lockTimeout = QStringLiteral(
        "Запись не сохранена: её сейчас сохраняют на другом рабочем месте, и сервер не дождался "
        "конца (%1). Ваша правка осталась в окне; сохраните её ещё раз через несколько секунд.");
    words.deleteLockTimeout = QStringLiteral(
        "Запись не удалена: её сейчас сохраняют на другом рабочем месте, и сервер не дождался "
        "конца (%1). Посмотрите, какой она станет, и удалите её ещё раз через несколько секунд, "
        "если она не нужна.");
    words.storeServerGone = QStringLiteral(
        "Запись не сохранена: нет связи с сервером каталога (%1). Ваша правка осталась в окне; "
        "когда сервер снова будет доступен, сохраните её ещё раз: программа подключится к нему "
        "заново.");
    words.deleteServerGone =
        QStringLiteral("Запись не удалена: нет связи с сервером каталога (%1). Когда сервер снова будет "
                       "доступен, удалите её ещё раз: программа подключится к нему заново.");
    return words;
}

QString ServerDescription(const QString &server)
{
    QMap<QString, QString> found;
    collect(server, found);
    QStringList parts;
    for (const Naming &n : kNaming)
        if (found.contains(QString::fromLatin1(n.keyword)))
            parts.append(QString::fromUtf16(n.name) + u' ' + found.value(QString::fromLatin1(n.keyword)));
    return parts.isEmpty() ? QStringLiteral("сервер по умолчанию") : parts.join(QStringLiteral(", "));
}

QString ServerUnreachableText(const QString &server, const QString &failure)
{
    QString text = QStringLiteral("Каталог не открыт: не удалось подключиться к серверу каталога (%1), "
                                  "который назван в tomariy.conf. Ответ: %2.")
                       .arg(ServerDescription(server), WithoutPasswords(failure));
    if (failure.contains(QLatin1String("no password supplied")))
        text += QStringLiteral(" Пароль роли программа берёт из файла ~/.pgpass: строка "
                               "«сервер:порт:база:роль:пароль», права файла 0600 (chmod 600 ~/.pgpass).");
    else if (failure.contains(QLatin1String("password authentication failed")))
        text += QStringLiteral(" Проверьте пароль роли в файле ~/.pgpass (права файла 0600).");
    else if (failure.contains(QLatin1String("SSL"), Qt::CaseInsensitive) ||
             failure.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        text += QStringLiteral(" Сервер требует защищённого подключения (TLS): положите сертификат центра, "
                               "выдавшего сертификат сервера, в файл ~/.postgresql/root.crt и проверьте, что "
                               "имя сервера в tomariy.conf совпадает с именем в его сертификате.");
    else
        text +=
            QStringLiteral(" Проверьте, что сервер включён и доступен по сети, и запустите программу снова.");
    return text;
}
