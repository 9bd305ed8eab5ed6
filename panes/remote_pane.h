#pragma once

#include "records/support/hooks.h"

// Shows the remote system of a mail session, and the traffic both ways, in the OUTBOUND / REMOTE pane.
class TPMMailStatus : public TMailerStatus {
public:
    void Update() override;
};
