#pragma once

// The two rows of the console's STATUS pane, which status lines and file transfers share.

#include "records/support/hooks.h"

class TPMStatus : public TStatus {
public:
    void Clear() override;

protected:
    void ShowLine(unsigned line, std::string_view text) override;
};

class TPMProgress : public TProgress {
public:
    void Begin() override;
    void End() override;
    void Update() override;
};
