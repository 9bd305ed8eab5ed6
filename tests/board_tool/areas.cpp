/*
 * Offers message areas, file areas, echo links and the files of an area as tables of named fields.
 * Each adapter derives from a record class, is opened from a Scope, and lists in Named() how its
 * fields are read and set. Offers pairs the name of a table with Serve for its adapter, so a new
 * table needs both an adapter and an entry there.
 */
#include "records/areas/echo_links.h"
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/files/file_base.h"
#include "tests/board_tool/table.h"

namespace {

struct MessageAreas : TMsgData {
    explicit MessageAreas(const Scope& scope) : TMsgData(scope.System()) {}
    FieldList Named()
    {
        return FIELDS(Key, Display, Level, Flags, DenyFlags, WriteLevel, WriteFlags, WriteDenyFlags, Storage, Path,
                      Board, EchoMailKludges, ShowGlobal, UpdateNewsgroup, OfflineReader, ForumOp, MaxDays, MaxMessages,
                      ActiveMsgs, Newsgroup, LastRetrieved, EchoTag, OriginNumber, Origin, HighWaterMark, Address,
                      FirstMessage, LastMessage, LastSent);
    }
};

struct FileAreas : TFileData {
    explicit FileAreas(const Scope& scope) : TFileData(scope.System()) {}
    FieldList Named()
    {
        return FIELDS(Key, Display, Level, Flags, DenyFlags, UploadLevel, UploadFlags, UploadDenyFlags, DownloadLevel,
                      DownloadFlags, DownloadDenyFlags, DownloadPath, UploadPath, CdRom, FreeDownload, ShowGlobal,
                      ActiveFiles, EchoTag);
    }
};

// The scope is the echo's tag.
template <typename Base>
struct LinksOf : Base {
    // Base is a template parameter, so Load is found only through `this->`.
    explicit LinksOf(const Scope& scope) : Base(scope.System()) { this->Load(scope.Name); }
    FieldList Named()
    {
        ECHOLINK& link = *this;
        // The numbers and the domain are stored apart but come from one text, so they are set
        // together; otherwise a new address could keep the old domain.
        const auto setAddress = [&link](std::string_view text) {
            TAddress address;
            address.Parse(text);
            link.SetNumbers(address);
            link.Domain = address.Domain;
        };
        return {{"Address", setAddress, [&link] { return JsonString(link.Address()); }},
                Bind("SendOnly", link.SendOnly),
                Bind("ReceiveOnly", link.ReceiveOnly),
                Bind("PersonalOnly", link.PersonalOnly),
                Bind("Passive", link.Passive)};
    }
};

// Shows a date as a plain number of time and takes it back the same way. Both functions hold a
// reference to `date`, which must outlive the field.
Field BindDate(std::string_view name, FILEDATE& date)
{
    return {name, [&date](std::string_view time) { date = FILEDATE::FromTime(LeadingNumber(time)); },
            [&date] { return ToJson(date.Time()); }};
}

// The scope is the area's key.
struct AreaFiles : TFileBase {
    explicit AreaFiles(const Scope& scope) : TFileBase(scope.System(), scope.Name), OwnArea(scope.Name) {}
    FieldList Named()
    {
        FieldList fields = FIELDS(Name, Area, Path, Keyword, Size, Downloads, Unlisted, CdRom, Uploader, Description);
        fields.push_back(BindDate("FileDate", FileDate));
        fields.push_back(BindDate("UploadDate", UploadDate));
        return fields;
    }
    void New()
    {
        // Area is set after Clear, so that a new file belongs to this scope's area whatever Clear
        // leaves there.
        Clear();
        Area = OwnArea;
    }
    bool Update() { return Replace(); }

    // Only a view: the text behind the scope's name must outlive this object.
    std::string_view OwnArea;
};

const Offer Offers[] = {
    {"areas", Serve<MessageAreas>},       {"file_areas", Serve<FileAreas>},
    {"links", Serve<LinksOf<TEchoLink>>}, {"file_links", Serve<LinksOf<TFilechoLink>>},
    {"files", Serve<AreaFiles>},
};

} // namespace
