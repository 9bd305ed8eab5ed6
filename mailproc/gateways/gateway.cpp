/*
 * Compares four header fields read before the lock with those read again under it, since a number
 * alone does not identify a message.
 */
#include "mailproc/gateways/gateway.h"

bool Gateway::ChangeIfStillThere(TMsgBase& base, uint32_t number, const std::function<bool()>& change)
{
    const MessageHeader read = base.Header();
    if (!base.Lock())
        return false;
    const bool stillThere = base.ReadHeader(number) && base.From == read.From && base.To == read.To &&
                            base.Subject == read.Subject && base.Written == read.Written;
    const bool changed = stillThere && change();
    return base.UnLock() && changed;
}
