#pragma once
// The state of one instance of the built-in spreadsheet server: whether it is visible and the
// workbooks added to it. The application object and every workbooks collection taken from it
// share one session; when the last of them is released, the session hands its workbooks on.

#include "CellStore.h"
#include "ExcelServer.h"

#include <vector>

class ExcelSession {
public:
    explicit ExcelSession(ExcelServerOptions options) : options_(std::move(options)) {}
    // Writes and opens every workbook of a visible instance (PublishWorkbook). A hidden instance
    // was never on the user's screen, so its workbooks go with it, as a real one's would.
    ~ExcelSession();

    ExcelSession(const ExcelSession &) = delete;
    ExcelSession &operator=(const ExcelSession &) = delete;

    const ExcelServerOptions &Options() const { return options_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // Adds a new workbook of one worksheet; it becomes the active workbook.
    void AddWorkbook() { workbooks_.emplace_back(); }

    // The active worksheet, the only one of the workbook added last; null while there is none.
    CellStore *ActiveSheet() { return workbooks_.empty() ? nullptr : &workbooks_.back(); }

private:
    ExcelServerOptions options_;
    bool visible_ = false;
    std::vector<CellStore> workbooks_;
};
