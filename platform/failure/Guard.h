#pragma once
// Failures must not cross Qt's own frames (Debian's Qt is built without exception tables), so
// every event handler runs inside Guarded(): a failure ends the handler and is shown in the
// application error box, and the program goes on with the next event.

#include <exception>
#include <utility>

// Hands a failure to the reporter the application object installed (its error box); with none
// installed, as in the command-line tools, writes the failure's message to the standard error.
void ReportFailure(const std::exception &failure);

// Installs the reporter behind ReportFailure; nullptr goes back to the standard error.
using FailureReporter = void (*)(const std::exception &failure);
void SetFailureReporter(FailureReporter reporter);

// Runs `handler`, reporting any failure it throws. Returns whether it finished without one.
template <class Handler>
bool RunGuarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception &failure) {
        ReportFailure(failure);
    } catch (...) {
        ReportFailure(std::exception());
    }
    return false;
}

// Wraps a handler for connecting to a Qt signal: the slot never lets a failure escape.
template <class Handler>
auto Guarded(Handler handler)
{
    return [handler = std::move(handler)](auto &&...args) {
        RunGuarded([&] { handler(std::forward<decltype(args)>(args)...); });
    };
}
