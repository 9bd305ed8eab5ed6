/*
 * Finds, adds, changes and deletes users in a data file with an index beside it, and keeps their
 * message and file tags in step. Lookups go through name checksums in the index and fall back on
 * the records. OldNameCrc holds the checksum under which the loaded user is stored, so that Update
 * can find the record and move the tags after a rename. Changes to the user files run under the
 * lock of Files.
 */
#include "records/users/user_base.h"

#include "records/support/text.h"

#include <set>
#include <utility>

namespace {

USERINDEX EntryFor(const USER& user, size_t position = 0)
{
    return {0, StringCrc32(user.Name), StringCrc32(user.RealName), static_cast<uint32_t>(position)};
}

} // namespace

void TUser::Clear()
{
    Struct2Class(USER{});
    MsgTag.Clear();
    FileTag.Clear();
    TagsLoaded = false;
}

bool TUser::GetData(std::string_view name, Names names)
{
    const std::string wanted(name); // it may be one of the fields
    Clear();
    // The fields are already cleared here, so a failed lookup leaves an empty user, not the
    // previous one.
    if (wanted.empty() || !Files.Refresh())
        return false;
    auto place = FindLogin(wanted);
    if (!place && names == Names::LoginOrReal)
        place = FindName(wanted, &USERINDEX::RealNameCrc, &USER::RealName);
    if (!place || !Load(place->Value))
        return false;
    Files.MoveTo(place);
    // Comes after Load, which clears the tag lists.
    LoadTags();
    return true;
}

bool TUser::First()
{
    // A walk loads records without their tags. TagsLoaded stays false, so an Update during it does
    // not save the empty lists over the stored tags.
    return Files.First(std::bind_front(&TUser::Load, this));
}

bool TUser::Next()
{
    return Files.Next(std::bind_front(&TUser::Load, this));
}

bool TUser::Previous()
{
    return Files.Previous(std::bind_front(&TUser::Load, this));
}

bool TUser::Add()
{
    const FileLock lock = Files.Lock();
    const USER user = Class2Struct();
    // The name is looked up under the lock, so that two processes cannot both find it free and add
    // it.
    if (!lock || FindLogin(Name) || !Files.MoveTo(Files.Append(EntryFor(user), AsBytes(user), sizeof(USER))))
        return false;
    // LoadTags takes the owner of both lists from this value.
    OldNameCrc = StringCrc32(Name);
    LoadTags();
    return true;
}

bool TUser::Update()
{
    const FileLock lock = Files.Lock();
    // Searched by the old checksum, as Name may already hold a new name.
    auto place = lock ? FindStored(OldNameCrc) : std::nullopt;
    if (!place)
        return false;
    const USER user = Class2Struct();
    place->Value = EntryFor(user, place->Value.Position);
    // A change of case alone, such as "guest" to "Guest", also changes the checksum. The search
    // ignores case and would find the user himself, so his own entry is left out.
    if (place->Value.NameCrc != OldNameCrc && FindLogin(Name, place->Number))
        return false;
    return Files.Write(*place, AsBytes(user)) && StoreTags(place->Value.NameCrc);
}

bool TUser::Amend(const std::function<void(USER&)>& edit)
{
    const FileLock lock = Files.Lock();
    const auto place = lock ? FindStored(OldNameCrc) : std::nullopt;
    // Reads the record afresh under the lock, so `edit` works on what others have stored since.
    // Unsaved fields and the loaded tag lists are dropped.
    if (!place || !Load(place->Value))
        return false;
    edit(*this);
    return Update();
}

bool TUser::Delete()
{
    const FileLock lock = Files.Lock();
    auto place = lock ? FindStored(StringCrc32(Name)) : std::nullopt;
    if (!place)
        return false;
    // Only the index entry is marked; the record stays in the data file.
    place->Value.Deleted = 1;
    return Files.WriteEntry(*place);
}

bool TUser::Pack()
{
    return Files.PackRecords<USER>();
}

bool TUser::Reindex()
{
    const FileLock lock = Files.Lock();
    std::vector<USERINDEX> entries;
    const auto enter = [&](size_t number, const USER& user) {
        // Class2Struct stamps this size on what it writes; a record with another size gets no
        // entry.
        if (user.Size == sizeof(USER))
            entries.push_back(EntryFor(user, number * sizeof(USER)));
        return true;
    };
    // The index is replaced only after a complete scan, so a read error leaves the old one in
    // place.
    return lock && ScanRecords<USER>(Files.Data, 0, enter) && ReplaceFile(Files.Index.Path(), JoinRecords(entries));
}

bool TUser::ChangeLimitClass(std::string_view oldClass, std::string_view newClass)
{
    const FileLock lock = Files.Lock();
    bool written = true;
    const auto change = [&](size_t number, USER user) {
        if (!EqualsNoCase(user.LimitClass, oldClass))
            return true;
        user.LimitClass = newClass;
        // A failed write ends the scan, which ScanRecords reports as success, so `written` has to
        // carry the failure.
        return written = Files.Data.WriteAt(number * sizeof(USER), AsBytes(user));
    };
    return lock && ScanRecords<USER>(Files.Data, 0, change) && written;
}

USER TUser::Class2Struct() const
{
    USER record = *this;
    record.Size = sizeof(USER);
    record.Reserved264 = record.Reserved737 = 0;
    return record;
}

void TUser::Struct2Class(const USER& record)
{
    static_cast<USER&>(*this) = record;
    OldNameCrc = StringCrc32(Name);
}

bool TUser::Load(const USERINDEX& entry)
{
    const auto record = Files.RecordOf<USER>(entry);
    if (!record)
        return false;
    Clear();
    Struct2Class(*record);
    return true;
}

void TUser::LoadTags()
{
    MsgTag.UserCrc = FileTag.UserCrc = OldNameCrc;
    const bool messageTags = MsgTag.Load();
    // Both lists must have been read. Saving one that was cut short would free the slots of the
    // tags it lacks.
    TagsLoaded = FileTag.Load() && messageTags;
}

bool TUser::StoreTags(uint32_t nameCrc)
{
    // The record already bears the new name at this point, so the old checksum is replaced even if
    // storing the tags fails.
    const uint32_t oldCrc = std::exchange(OldNameCrc, nameCrc);
    const auto store = [&](auto& tags) {
        // After a rename the stored tags change owner first, because Save recognises the user's
        // slots by the new key. Without loaded lists that is all that happens.
        return (oldCrc == nameCrc || tags.Change(oldCrc, nameCrc)) && (!TagsLoaded || tags.Save());
    };
    const bool messageTags = store(MsgTag);
    // The file tags are stored even when the message tags failed.
    return store(FileTag) && messageTags;
}

// The index knows a name only in the case in which it is stored, so any other takes a look at the records.
auto TUser::FindName(std::string_view name, le32 USERINDEX::*key, FixedString<48> USER::*field,
                     std::optional<size_t> except) const -> std::optional<Place>
{
    const auto findOther = [&](const auto& test) {
        const auto place = Files.Find(test);
        // The first match may be the excepted entry itself, so the search goes on behind it. With
        // no `except` the comparison is false.
        return place && place->Number == except ? Files.Find(test, place->Number + 1) : place;
    };
    const uint32_t crc = StringCrc32(name);
    if (const auto place = findOther([&](const USERINDEX& entry) { return entry.*key == crc; }))
        return place;

    // Matching records are noted by byte offset, the form in which the index holds them, and
    // traced back to an entry.
    std::set<size_t> positions;
    ScanRecords<USER>(Files.Data, 0, [&](size_t number, const USER& user) {
        if (EqualsNoCase(user.*field, name))
            positions.insert(number * sizeof(USER));
        return true;
    });
    return findOther([&](const USERINDEX& entry) { return positions.contains(entry.Position); });
}

auto TUser::FindLogin(std::string_view name, std::optional<size_t> except) const -> std::optional<Place>
{
    return FindName(name, &USERINDEX::NameCrc, &USER::Name, except);
}

auto TUser::FindStored(uint32_t nameCrc) const -> std::optional<Place>
{
    // The search starts at the cursor, where GetData and Add leave the current user, or at 0
    // without one.
    return Files.FindNear(Files.Cursor ? Files.Cursor->Number : 0,
                          [&](const USERINDEX& entry) { return entry.NameCrc == nameCrc; });
}
