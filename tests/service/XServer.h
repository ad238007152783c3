#pragma once
// A real X server for the Сервис windows' tests: Xvfb started before the application, on a
// display it chooses itself (-displayfd), so suites can run side by side, and stopped at the end.
// Without Xvfb the suite is skipped (exit code 77), or fails under CI=true.

#include <QProcess>

class XServer {
public:
    XServer();
    ~XServer();
    // Whether the display is up; when not, Why() says what is missing.
    bool Started() const { return started_; }
    QString Why() const { return why_; }

private:
    QProcess process_;
    bool started_ = false;
    QString why_;
};

// The exit code that tells CTest a suite was skipped.
inline constexpr int kSkippedSuite = 77;

// Runs the suite `Test` in an application on a fresh X server.
#define SERVICE_WINDOW_TEST_MAIN(Test)                                                                       \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        XServer display;                                                                                     \
        if (!display.Started()) {                                                                            \
            qWarning("%s", qPrintable(display.Why()));                                                       \
            return qEnvironmentVariable("CI") == QLatin1String("true") ? 1 : kSkippedSuite;                  \
        }                                                                                                    \
        TApplication application(argc, argv);                                                                \
        Test test;                                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
