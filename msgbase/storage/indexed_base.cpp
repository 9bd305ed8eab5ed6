/*
 * Brings the table up to date before each answer taken from it.
 */
#include "msgbase/storage/indexed_base.h"

uint32_t IndexedBase::Highest()
{
    const NumberTable& messages = Messages();
    return messages.NumberAt(messages.Count());
}

const NumberTable& IndexedBase::Messages()
{
    Refresh();
    return Table;
}

bool IndexedBase::StepTo(const Entry* entry, uint32_t& number)
{
    // At either end the caller's number stays unchanged.
    if (entry)
        number = entry->Number;
    return entry != nullptr;
}
