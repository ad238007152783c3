// The reporter behind the handler wrapper. The failure library knows no windows, so the
// application object installs its error box here when it starts.
#include "Guard.h"

#include "ErrorText.h"

#include <cstdio>

namespace {
FailureReporter installedReporter = nullptr;
}

void SetFailureReporter(FailureReporter reporter)
{
    installedReporter = reporter;
}

void ReportFailure(const std::exception &failure)
{
    if (installedReporter) {
        installedReporter(failure);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(FailureMessage(failure)));
}
