// The member of the spreadsheet server's workbooks collection.

#include "ExcelWorkbooks.h"

#include "ExcelSession.h"
#include "platform/ole/OleErrors.h"

namespace {

enum Member { Add };
constexpr QStringView Names[] = {u"Add"};

} // namespace

std::span<const QStringView> ExcelWorkbooks::MemberNames() const
{
    return Names;
}

Variant ExcelWorkbooks::Invoke(int member, InvokeKind kind, const VariantList &args)
{
    if (member != Add || kind != InvokeKind::Method)
        throw EOleSysError(DISP_E_MEMBERNOTFOUND);
    if (!args.empty())
        throw EOleSysError(DISP_E_BADPARAMCOUNT);
    // The new workbook itself is not handed out: nothing uses it beyond making it active.
    session_->AddWorkbook();
    return Variant();
}
