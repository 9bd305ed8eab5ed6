/*
 * Offers users, their tags, limit classes, protocols and the items of a menu as tables of named
 * fields. Each adapter opens its records from a Scope and lists its fields in Named(); Offers ties
 * the table names to the adapters. Tags and menu items belong to one owner, so their constructors
 * load that owner's records at once.
 */
#include "records/caller/limit_classes.h"
#include "records/caller/menu.h"
#include "records/caller/protocol.h"
#include "records/users/user_base.h"
#include "tests/board_tool/table.h"

namespace {

// Users, MessageTags and FileTags all take their base from here, so that the tags are those of the
// same user base.
std::string UserBase(const Scope& scope)
{
    return scope.Config.InSystemDirectory(scope.Config.UsersFile);
}

struct Users : TUser {
    explicit Users(const Scope& scope) : TUser(UserBase(scope)) {}
    FieldList Named()
    {
        // Size and the Reserved members are left out, so this table neither shows nor sets them.
        FieldList fields =
            FIELDS(Name, PasswordCrc, RealName, Company, Address, City, Phone, Ansi, Avatar, Color, HotKeys, Gender,
                   FullScreenEditor, FullScreenReader, DoNotDisturb, ScreenHeight, ScreenWidth, Level, Flags, DenyFlags,
                   FirstCall, LastCall, MailBox, LimitClass, Calls, TodayMinutes, TotalMinutes1, TotalMinutes2,
                   TotalMinutes3, Language, LastMsgArea, LastFileArea, UploadFiles, UploadBytes, DownloadFiles,
                   DownloadBytes, TodayDownloadFiles, TodayDownloadBytes, ImportEMail, UseEMailAddress, EMailAddress,
                   Pop3Password, Archiver, Protocol, Signature, FullScreenLists, IbmChars, MorePrompt, ScreenClear,
                   InUserList, MailCheck, FileCheck, BirthDay, BirthMonth, BirthYear);
        // Can be set but not read back: SetPassword keeps nothing but the CRC, which PasswordCrc
        // shows, so reading gives a JSON null.
        fields.push_back({"Password", [this](std::string_view text) { SetPassword(text); }, [] { return "null"; }});
        return fields;
    }
    void New() { Clear(); }
};

// The scope of both kinds of tag is the user's name, as it is stored.
struct MessageTags : TMsgTag {
    explicit MessageTags(const Scope& scope) : TMsgTag(UserBase(scope))
    {
        // The key must be there before Load. It is the CRC of the name with its case, so "Ann" and
        // "ann" lead to different tags.
        UserCrc = StringCrc32(scope.Name);
        Load();
    }
    FieldList Named() { return FIELDS(Area, Tagged, LastRead, OlderMsg); }
};

struct FileTags : TFileTag {
    explicit FileTags(const Scope& scope) : TFileTag(UserBase(scope))
    {
        UserCrc = StringCrc32(scope.Name);
        Load();
    }
    FieldList Named() { return FIELDS(Name, Number, Library, Size, Path, DeleteAfter, CdRom); }
};

struct LimitClasses : TLimits {
    explicit LimitClasses(const Scope& scope) : TLimits(scope.System()) {}
    FieldList Named()
    {
        return FIELDS(Key, Description, Level, Flags, DenyFlags, CallTime, DayTime, DownloadLimit, OverrideLevel,
                      OverrideFlags, OverrideDenyFlags);
    }
};

struct Protocols : TProtocol {
    explicit Protocols(const Scope& scope) : TProtocol(scope.System()) {}
    FieldList Named()
    {
        return FIELDS(Key, Name, Active, Batch, DownloadCmd, UploadCmd, LogFile, ListFile, DownloadListLine,
                      UploadListLine, DownloadKeyword, UploadKeyword, FileNamePos, CpsPos);
    }
};

// The scope is the menu's name. Its prompt shows as fields of every item.
struct MenuItems : TMenu {
    explicit MenuItems(const Scope& scope) : Name(scope.Name)
    {
        // Comes before Load, which is given the menu's name without a directory.
        DefaultPath = scope.Config.InSystemDirectory(scope.Config.MenuPath);
        Load(Name);
    }
    FieldList Named()
    {
        return FIELDS(Key, Display, Color, Hilight, Command, Argument, Level, Flags, DenyFlags, Automatic, FirstTime,
                      Prompt, PromptColor, PromptHilight);
    }
    // Supplies the name that the constructor loaded. This Save hides the one in TMenu, which is
    // why the call has to be qualified.
    bool Save() const { return TMenu::Save(Name); }

    std::string_view Name;
};

const Offer Offers[] = {
    {"users", Serve<Users>},         {"message_tags", Serve<MessageTags>}, {"file_tags", Serve<FileTags>},
    {"limits", Serve<LimitClasses>}, {"protocols", Serve<Protocols>},      {"menu", Serve<MenuItems>},
};

} // namespace
