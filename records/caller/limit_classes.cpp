/*
 * Searches in limits.dat pass their result through Note, which remembers the key of the record
 * found, so that Update can still find that record after the Key field has been changed.
 */
#include "records/caller/limit_classes.h"

#include "records/support/text.h"

namespace {

auto Named(std::string_view key)
{
    return [key](const LIMITS& limits) { return EqualsNoCase(limits.Key, key); };
}

} // namespace

TLimits::TLimits(std::string_view directory) : RecordCursor(JoinPath(directory, "limits.dat")) {}

bool TLimits::Read(std::string_view key)
{
    return Note(FirstThat(Named(key)));
}

bool TLimits::Add()
{
    return RecordCursor::Add() && Note(true);
}

bool TLimits::Update()
{
    const FileLock lock = Records.Lock();
    const auto stored = Records.Find(Named(ReadKey));
    // Note(true) takes over the new key, so that a further Update finds the renamed record.
    return stored && Records.Write(stored->Index, WithSize(Fields())) && Note(true);
}

bool TLimits::Delete()
{
    return DeleteThose([&](const LIMITS& limits) { return limits.Key == Key; }) && Note(true);
}

bool TLimits::Note(bool found)
{
    if (found)
        ReadKey = Key;
    else
        New();
    return found;
}
