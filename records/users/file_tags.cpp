/*
 * Keeps one user's list of tagged files and merges it with the stored one when saving. Load
 * remembers the list as LastStored, and Save compares the file with that copy to see what others
 * changed, applies it to List and then writes the slots. Edits to the fields reach List through
 * Add or Update, and the file through Save.
 */
#include "records/users/file_tags.h"

#include "records/support/text.h"

TFileTag::TFileTag(std::string_view userBase) : SlotList(JoinPath(DirectoryOf(userBase), "filetags.dat"))
{
    New();
}

uint64_t TFileTag::TotalBytes() const
{
    uint64_t total = 0;
    for (const FILETAG& tag : List)
        total += tag.Size;
    return total;
}

bool TFileTag::Load()
{
    const bool read = LoadList();
    Reindex();
    First();
    // Copied after the list is read, as the state against which the next Save detects foreign
    // changes.
    LastStored = List;
    return read;
}

bool TFileTag::Save()
{
    File file(FileName, OpenMode::OpenOrCreate);
    // Held from the read to the store, so that a change made under the lock cannot fall between
    // them and be lost.
    const FileLock lock = file.Lock();
    if (LastStored) {
        TFileTag stored = *this;
        if (!stored.LoadList())
            return false;
        TakeInChanges(stored.List);
        // Set before the write, so that a retry after a failed one does not take in the same
        // changes twice.
        LastStored = stored.List;
    }
    if (!SlotList::Save())
        return false;
    LastStored = List;
    return true;
}

void TFileTag::TakeInChanges(const TCollection<FILETAG>& stored)
{
    const auto removeOne = [](TCollection<FILETAG>& tags, const FILETAG& tag) {
        const bool found = tags.Find([&](const FILETAG& other) { return other.IsSameFile(tag); });
        if (found)
            tags.Remove();
        return found;
    };
    // Stored tags are crossed off one for one, so duplicates count. With {A, B} last stored, {B,
    // C} in the file and {A, B, D} in the list, C is added, A remains in `gone` and is removed,
    // and the list becomes {B, D, C}.
    TCollection<FILETAG> gone = *LastStored;
    for (const FILETAG& tag : stored) {
        if (!removeOne(gone, tag))
            Add(tag);
    }
    for (const FILETAG& tag : gone)
        removeOne(List, tag);
}

void TFileTag::New()
{
    SlotList::New();
    Number = NextNumber();
}

void TFileTag::Add()
{
    Number = NextNumber();
    SlotList::Add();
}

void TFileTag::Add(const FILETAG& tag)
{
    // The tag may carry another user's key, so this list's owner is put back after the copy.
    const uint32_t owner = UserCrc;
    Fields() = tag;
    UserCrc = owner;
    Add();
}

bool TFileTag::Update()
{
    if (List.empty())
        return false;
    // The number stays that of the listed tag, whatever the field holds.
    Number = List.Value()->Number;
    return List.Replace(Fields());
}

void TFileTag::Reindex()
{
    uint16_t number = 0;
    for (FILETAG& tag : List)
        tag.Number = ++number;
}

bool TFileTag::Check(std::string_view name)
{
    return RecordList::Load(List.Find([&](const FILETAG& tag) { return EqualsNoCase(tag.Name, name); }));
}

bool TFileTag::Check(std::string_view name, std::string_view library)
{
    return RecordList::Load(List.Find(
        [&](const FILETAG& tag) { return EqualsNoCase(tag.Name, name) && EqualsNoCase(tag.Library, library); }));
}

bool TFileTag::Select(unsigned number)
{
    return RecordList::Load(List.Find([&](const FILETAG& tag) { return tag.Number == number; }));
}

bool TFileTag::Remove()
{
    // The path comes from the list, not from fields that may have been edited, and is used before
    // Delete drops the tag.
    if (const FILETAG* tag = List.Value(); tag && tag->DeleteAfter)
        RemoveFile(tag->Path);
    return Delete();
}

bool TFileTag::Remove(std::string_view name)
{
    return Check(name) ? Remove() : RecordList::Load(List.Value());
}

bool TFileTag::Change(std::string_view oldLibrary, std::string_view newLibrary) const
{
    return EditAll([&](FILETAG& tag) {
        if (EqualsNoCase(tag.Library, oldLibrary))
            tag.Library = newLibrary;
    });
}
