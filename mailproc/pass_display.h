#pragma once

#include "panes/list_pane.h"
#include "records/support/hooks.h"

// What a mail pass shows on the console: its list and the two status lines. A daemon has neither, and
// then nothing is even formatted.
class PassDisplay {
public:
    explicit PassDisplay(TPMList* list = nullptr, TStatus* status = nullptr) : List(list), Status(status) {}

    // For those whose arguments are not free.
    bool IsShown() const { return List || Status; }

    void ClearList() const
    {
        if (List)
            List->Clear();
    }

    void AddLine(std::string_view format, const auto&... arguments) const
    {
        if (List)
            List->Add(Format(format, arguments...));
    }

    // Rewrites the newest line.
    void UpdateLine(std::string_view format, const auto&... arguments) const
    {
        if (List)
            List->Update(Format(format, arguments...));
    }

    void ClearStatus() const
    {
        if (Status)
            Status->Clear();
    }

    // The upper status line.
    void ShowActivity(std::string_view format, const auto&... arguments) const
    {
        if (Status)
            Status->SetLine(0, format, arguments...);
    }

    // The lower one.
    void ShowProgress(uint32_t position, uint32_t count, std::string_view format = "   %lu / %lu") const
    {
        if (Status)
            Status->SetLine(1, format, position, count);
    }

private:
    TPMList* List;
    TStatus* Status;
};
