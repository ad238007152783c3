#include "Exception.h"

#include <QFileInfo>
#include <dlfcn.h>

// Not inline, so that the return address is the code that raised the failure.
__attribute__((noinline)) Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8())
{
    void *raisedAt = __builtin_return_address(0);
    Dl_info info{};
    if (dladdr(raisedAt, &info) && info.dli_fbase) {
        location_ = quintptr(raisedAt) - quintptr(info.dli_fbase);
        module_ = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    }
}
