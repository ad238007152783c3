#pragma once
// What a test does when a service it talks to (the print system, the PostgreSQL or Zebra test
// server, an X server) is not there: on a developer's machine it is skipped and says how to get
// the service; under CI=true, where scripts/test.sh has started every service, it fails, so that
// a run whose services did not come up cannot pass.

#include <QtTest>

// Whether this run is the continuous integration's (.ci/run sets CI=true).
inline bool RunningUnderCi()
{
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

// Skips the test function, or fails it under CI=true; `reason` names the service and how to
// start it.
#define SKIP_WITHOUT_SERVICE(reason)                                                                         \
    do {                                                                                                     \
        const QByteArray serviceMissing_ = QByteArray(reason);                                               \
        if (RunningUnderCi())                                                                                \
            QFAIL(serviceMissing_.constData());                                                              \
        QSKIP(serviceMissing_.constData());                                                                  \
    } while (false)
