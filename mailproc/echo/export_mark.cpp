/*
 * Moves a real message out of number 1: appended, synced, only then deleted.
 */
#include "mailproc/echo/export_mark.h"

bool VacateMarkMessage(TMsgBase& base)
{
    constexpr uint32_t MarkMessage = 1;
    if (base.IsMarkMessage(MarkMessage) || !base.Read(MarkMessage, WholeLines))
        return true;
    return base.Add() && base.Sync() && base.Delete(MarkMessage);
}
