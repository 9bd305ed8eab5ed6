/*
 * Looks up the operator's account once, on construction, and then reads and saves last-read
 * numbers through that loaded record.
 */
#include "reader/last_read.h"

#include "records/config/config.h"

OperatorPointers::OperatorPointers(const TConfig& config)
{
    const std::string base = config.InSystemDirectory(config.UsersFile);
    if (!Exists(base + ".dat"))
        return;
    User.emplace(base);
    HasAccount = User->GetData(config.SysopName, TUser::Names::LoginOrReal);
}

uint32_t OperatorPointers::Read(std::string_view areaKey)
{
    return HasAccount && User->MsgTag.Read(areaKey) ? User->MsgTag.LastRead.Value() : 0;
}

bool OperatorPointers::Store(std::string_view areaKey, uint32_t number)
{
    if (!HasAccount)
        return false;
    // This changes only the loaded record; the result of Update tells the caller whether it was
    // saved.
    User->MsgTag.SetLastRead(areaKey, number);
    return User->Update();
}
