/*
 * Keeps a list of files whose current entry is a copy in the object itself, and deletes a file
 * with its entry when DeleteAfter is set.
 */
#include "mailer/transfer/file_queue.h"

#include "records/support/path.h"
#include "records/support/text.h"

bool TFileQueue::Add()
{
    Entries.Add(Current());
    return true;
}

void TFileQueue::Clear()
{
    Entries.Clear();
    New();
}

bool TFileQueue::Load(const FILEQUEUE* entry)
{
    if (entry)
        Current() = *entry;
    return entry != nullptr;
}

void TFileQueue::Remove()
{
    if (!Entries.empty())
        Drop(Current());
}

void TFileQueue::Remove(std::string_view name)
{
    if (const FILEQUEUE* found = Entries.Find([&](const FILEQUEUE& entry) { return EqualsNoCase(entry.Name, name); }))
        Drop(*found);
}

// Reads the path before the removal, since the entry may lie in the list.
void TFileQueue::Drop(const FILEQUEUE& entry)
{
    if (entry.DeleteAfter)
        RemoveFile(entry.Path);
    Entries.Remove();
}
