#pragma once

#include "records/users/user_base.h"

class TConfig;

// The operator's last-read pointers, which are those of the operator's account at the board. Make one afresh
// for each use, since a line may change the account meanwhile. Without an account all are 0 and none is kept.
class OperatorPointers {
public:
    explicit OperatorPointers(const TConfig& config);

    uint32_t Read(std::string_view areaKey);
    bool Store(std::string_view areaKey, uint32_t number);

private:
    std::optional<TUser> User; // only where there are users, since opening makes the files
    bool HasAccount = false;
};
