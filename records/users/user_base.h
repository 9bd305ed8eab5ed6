#pragma once

#include "records/support/crc.h"
#include "records/support/indexed_file.h"
#include "records/users/file_tags.h"
#include "records/users/message_tags.h"
#include "records/users/user_record.h"

// The user base, kept in BASE.dat and BASE.idx with the two tag files beside them. Its own fields are the current
// user. No two live users get the same login name, in whatever case.
class TUser : public USER {
public:
    enum class Names { Login, LoginOrReal };

    explicit TUser(std::string_view base = "users") : MsgTag(base), FileTag(base), Files(base) {}

    TMsgTag MsgTag;
    TFileTag FileTag;
    bool ShowKludges = false; // for this session only

    // Never needed, but it tells a base that cannot be used from an empty one.
    bool Open() { return Files.Refresh(); }
    void Clear();

    // Loads a user with the tags. The name may be in any case, and a login name goes before a real name.
    // The fields are empty when there is no such user.
    bool GetData(std::string_view name, Names names = Names::Login);

    // A walk through the live users, which loads no tags. At either end nothing changes.
    bool First();
    bool Next();
    bool Previous();

    // Stores the fields as a new user and loads the tags. False also when the name is taken.
    [[nodiscard]] bool Add();
    // Stores the fields in the user that was loaded, and the tags if they were loaded too. The tags follow a new
    // name. False also when that name is taken; nothing is written then.
    [[nodiscard]] bool Update();
    // The same for a few fields. The user that was loaded is read afresh, changed by `edit` and written under one
    // lock, so that nothing a call has stored meanwhile is undone. The fields follow, without the tags.
    [[nodiscard]] bool Amend(const std::function<void(USER&)>& edit);
    // Marks the user that `Name` names. Record and tags stay in their files.
    [[nodiscard]] bool Delete();

    // Drops the deleted users for good.
    [[nodiscard]] bool Pack();
    // Rebuilds the index from the records, which revives the deleted users.
    [[nodiscard]] bool Reindex();
    [[nodiscard]] bool ChangeLimitClass(std::string_view oldClass, std::string_view newClass);

    USER Class2Struct() const;
    void Struct2Class(const USER& record);

private:
    using Place = IndexPlace<USERINDEX>;

    bool Load(const USERINDEX& entry);
    void LoadTags();
    bool StoreTags(uint32_t nameCrc);
    std::optional<Place> FindName(std::string_view name, le32 USERINDEX::*key, FixedString<48> USER::*field,
                                  std::optional<size_t> except = {}) const;
    std::optional<Place> FindLogin(std::string_view name, std::optional<size_t> except = {}) const;
    std::optional<Place> FindStored(uint32_t nameCrc) const;

    IndexedFile<USERINDEX, &USERINDEX::Position> Files;
    uint32_t OldNameCrc = Crc32Start; // ties the fields to the stored user, whatever becomes of Name
    bool TagsLoaded = false;
};
