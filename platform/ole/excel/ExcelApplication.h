#pragma once
// The application object of the built-in spreadsheet server, with the members an export uses:
// Visible (put and get), Workbooks (the workbooks collection) and Range (put a text into one
// cell of the active worksheet).

#include "platform/ole/AutomationObject.h"

#include <memory>

class ExcelSession;

class ExcelApplication : public AutomationObject {
public:
    explicit ExcelApplication(std::shared_ptr<ExcelSession> session) : session_(std::move(session)) {}

    Variant Invoke(int member, InvokeKind kind, const VariantList &args) override;

protected:
    std::span<const QStringView> MemberNames() const override;

private:
    Variant visible(InvokeKind kind, const VariantList &args);
    Variant workbooks(InvokeKind kind, const VariantList &args);
    void putRange(InvokeKind kind, const VariantList &args);

    std::shared_ptr<ExcelSession> session_;
};
