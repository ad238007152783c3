#pragma once
// The workbooks collection of the built-in spreadsheet server. Add opens a new, empty workbook
// of one worksheet, which becomes the active one.

#include "platform/ole/AutomationObject.h"

#include <memory>

class ExcelSession;

class ExcelWorkbooks : public AutomationObject {
public:
    explicit ExcelWorkbooks(std::shared_ptr<ExcelSession> session) : session_(std::move(session)) {}

    Variant Invoke(int member, InvokeKind kind, const VariantList &args) override;

protected:
    std::span<const QStringView> MemberNames() const override;

private:
    std::shared_ptr<ExcelSession> session_;
};
