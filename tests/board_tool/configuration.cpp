/*
 * Offers four tables of the board's settings to the command line. Addresses, events and packers go
 * through Serve, which constructs the table, takes its columns from Named() and steps with First
 * and Next; where a Save() without arguments exists, it follows a successful change. The
 * configuration is a single record, so ServeConfiguration loads, assigns and saves it itself. The
 * columns refer to members of the table object, which has to outlive them.
 */
#include "records/config/events.h"
#include "records/config/packer.h"
#include "tests/board_tool/table.h"

namespace {

// One record: the configuration as the line that the scope names sees it.
struct Configuration : TConfig {
    FieldList Named()
    {
        // FIELDS also turns this list into text and pairs names with members by position, so a
        // member's name is the name used in the input and in the listing.
        return FIELDS(
            TaskNumber, ModemPort, BaudRate, LockSpeed, Init1, Init2, Init3, AnswerCommand, DialCommand, HangupCommand,
            OffHookCommand, DialTimeout, DcdDropTimeout, StripDashes, FaxMessage, FaxCommand, RingMessage, ManualAnswer,
            LimitedHours, StartingTime, EndingTime, CallIf, DontCallIf, SystemName, SysopName, Location, PhoneNumber,
            NodelistFlags, NewUserLevel, NewUserFlags, NewUserDenyFlags, NewUserLimitClass, RequireNewKeyword, UseAnsi,
            AskRealName, AskCompanyName, AskAddress, AskCity, AskPhoneNumber, AskGender, LogFile, SystemPath, UsersFile,
            NormalInbound, KnownInbound, ProtectedInbound, OutboundPath, NodelistPath, HomePath, MenuPath, LanguageFile,
            TextFilesPath, EventsFile, MainMenu, HostName, NewsServer, MailServer, MailServer2, PointFakeNet,
            EMailStorage, EMailPath, NetMailStorage, NetMailPath, BadStorage, BadPath, DupesStorage, DupesPath,
            UseWaZOO, UseEMSI, UseJanus, NewAreasStorage, NewAreasPath, NewAreasLevel, NewAreasFlags, NewAreasDenyFlags,
            NewAreasWriteLevel, NewAreasWriteFlags, NewAreasWriteDenyFlags, AnsiAtLogon, IemsiLogins, ImportEmpty,
            ReplaceTearline, Tearline, ForceIntl, SecureMail, KeepNetmail, TrackNetmail, MailOnly, EnterBbs,
            ImportCommand, ExportCommand, SinglePassCommand, PackCommand, SinglePass, SeparateNetMail, AreasBbs,
            UseAreasBbs, UpdateAreasBbs, AfterCaller, AfterMail, ZModemTelnet, EnablePpp, PppTimeLimit, PppCommand,
            OfflineWorkPath, OfflinePacketName, OfflineMaxMessages, UseExternalFax, FaxPath, AfterFaxCommand,
            ProcessLog, NewsMaxMessages, UseAvatar, UseColors, UseFullScreenEditor, AskHotKey, AskIbmChars, AskLines,
            PagePause, AskScreenClear, AskBirthDate, NewMailCheck, NewFilesCheck, ExternalEditor, EditorCommand,
            HudsonPath, BadBoard, DupesBoard, EMailBoard, NetMailBoard, UseFullScreenReader, UseFullScreenLists);
    }
};

// Any verb but set prints the record, and the key of the request is not looked at. A set saves
// only if every name is known: values assigned before an unknown one are lost with config.
bool ServeConfiguration(const Scope& scope, const Request& request)
{
    Configuration config;
    // The line number has to be in place before Load. It is cut to 16 bits, so 65537 becomes 1.
    config.TaskNumber = static_cast<uint16_t>(LeadingNumber(scope.Name));
    config.Load();
    if (request.Verb == "set")
        return Assign(config.Named(), request.Records.front()) && config.Save();
    PrintRecord(config.Named());
    return true;
}

struct Addresses : TAddress {
    explicit Addresses(const Scope& scope) : Directory(scope.System()) { Load(Directory); }
    FieldList Named()
    {
        // The address is set by parsing its text and read back from String, so a plain Bind does
        // not fit.
        return {{"Address", [this](std::string_view text) { Parse(text); }, [this] { return JsonString(String); }},
                Bind("FakeNet", FakeNet)};
    }
    // Only FakeNet is reset, so each added record has to bring its Address.
    void New() { FakeNet = 0; }
    bool Save() const { return TAddress::Save(Directory); }

    std::string Directory;
};

struct Events : TEvents {
    explicit Events(const Scope& scope) : TEvents(scope.Config) { Load(); }
    FieldList Named()
    {
        FieldList fields = FIELDS(Title, StartHour, StartMinute, Length, LastDay, Dynamic, Forced, MailOnly, ForcedPoll,
                                  SendNormal, SendCrash, SendDirect, SendImmediate, CallDelay, StartImport, StartExport,
                                  ExportMail, ImportNormal, ImportKnown, ImportProtected, RouteTag, Command, MaxTry,
                                  MaxFailed, AllowRequests, MakeRequests, ProcessTic, ClockAdjust);
        // Set takes one number with a bit for each day.
        fields.push_back({"WeekDays", [this](std::string_view bits) { SetDays(LeadingNumber(bits)); },
                          [this] { return ToJson(WeekDays); }});
        return fields;
    }
    void SetDays(int64_t bits)
    {
        // The lowest bit is the first day: 5 sets the first and third and clears the others, since
        // every element is written.
        for (int day = 0; uint8_t & runs : Days)
            runs = bits >> day++ & 1;
    }
};

struct Compressors : TPacker {
    // First and Next are wrapped below because Serve and Change call them without an argument.
    explicit Compressors(const Scope& scope) : TPacker(scope.System()) {}
    FieldList Named() { return FIELDS(Key, Display, PackCmd, UnpackCmd, Id, Position, Dos, Os2, Windows, Linux); }
    bool First() { return TPacker::First(Packers::All); }
    bool Next() { return TPacker::Next(Packers::All); }
};

// The array itself is not read: constructing an Offer enters it in the map that main searches.
const Offer Offers[] = {
    {"config", ServeConfiguration},
    {"addresses", Serve<Addresses>},
    {"events", Serve<Events>},
    {"packers", Serve<Compressors>},
};

} // namespace
