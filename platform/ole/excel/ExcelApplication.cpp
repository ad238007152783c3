// The members of the spreadsheet server's application object and the checks on their arguments.

#include "ExcelApplication.h"

#include "CellReference.h"
#include "ExcelSession.h"
#include "ExcelWorkbooks.h"
#include "platform/ole/OleErrors.h"

namespace {

enum Member { Visible, Workbooks, Range };
constexpr QStringView Names[] = {u"Visible", u"Workbooks", u"Range"};

// The most a cell can hold, counted in UTF-16 code units as a spreadsheet counts them.
constexpr qsizetype MaxCellTextLength = 32767;

void requireArgumentCount(const VariantList &args, std::size_t count)
{
    if (args.size() != count)
        throw EOleSysError(DISP_E_BADPARAMCOUNT);
}

[[noreturn]] void refuse(const QString &description)
{
    throw EOleSysError(DISP_E_EXCEPTION, description);
}

} // namespace

std::span<const QStringView> ExcelApplication::MemberNames() const
{
    return Names;
}

Variant ExcelApplication::Invoke(int member, InvokeKind kind, const VariantList &args)
{
    switch (member) {
    case Visible:
        return visible(kind, args);
    case Workbooks:
        return workbooks(kind, args);
    case Range:
        putRange(kind, args);
        return Variant();
    default:
        throw EOleSysError(DISP_E_MEMBERNOTFOUND);
    }
}

Variant ExcelApplication::visible(InvokeKind kind, const VariantList &args)
{
    if (kind == InvokeKind::PropertyPut) {
        requireArgumentCount(args, 1);
        session_->SetVisible(args[0].AsBool());
        return Variant();
    }
    if (kind == InvokeKind::PropertyGet) {
        requireArgumentCount(args, 0);
        return Variant(session_->Visible());
    }
    throw EOleSysError(DISP_E_MEMBERNOTFOUND);
}

Variant ExcelApplication::workbooks(InvokeKind kind, const VariantList &args)
{
    // Called either way: as a property, or as a method whose result is the property's value.
    if (kind == InvokeKind::PropertyPut)
        throw EOleSysError(DISP_E_MEMBERNOTFOUND);
    requireArgumentCount(args, 0);
    return Variant(std::make_shared<ExcelWorkbooks>(session_));
}

void ExcelApplication::putRange(InvokeKind kind, const VariantList &args)
{
    if (kind != InvokeKind::PropertyPut)
        throw EOleSysError(DISP_E_MEMBERNOTFOUND);
    requireArgumentCount(args, 2);
    const QString &reference = args[0].AsString();
    const QString &text = args[1].AsString();

    const std::optional<CellPosition> cell = ParseCellReference(reference);
    if (!cell) {
        refuse(session_->Options().texts.badCellReference.arg(reference));
    }
    if (text.size() > MaxCellTextLength) {
        refuse(session_->Options().texts.cellTextTooLong.arg(reference).arg(MaxCellTextLength));
    }
    CellStore *sheet = session_->ActiveSheet();
    if (!sheet)
        refuse(session_->Options().texts.noWorkbook.arg(reference));
    sheet->Put(*cell, text);
}
