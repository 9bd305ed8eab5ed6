#pragma once

// The layouts of config.dat and channel.dat. A switch holds 1 for yes and 0 for no.

#include "records/config/storage_type.h"
#include "records/support/fields.h"

// How a new user's setting is decided. Only the terminal settings can be detected.
enum class Choice : uint8_t { No, Yes, Ask, Detect };
// Whether a new user is asked a question.
enum class Question : uint8_t { No, Yes, Required };
enum class AnsiDetection : uint8_t { No, Yes, Auto };

// The modem settings of one line, which both files hold in the same layout.
struct ChannelBlock {
    FixedString<32> ModemPort;
    le32 BaudRate;
    le16 LockSpeed; // 0: the port follows the connect speed
    FixedString<48> Init1, Init2, Init3;
    FixedString<48> AnswerCommand;
    FixedString<48> DialCommand; // a format: %s is the number
    FixedString<48> HangupCommand, OffHookCommand;
    le16 DialTimeout, DcdDropTimeout; // seconds
    le16 StripDashes;
    FixedString<48> FaxMessage;
    FixedString<64> FaxCommand; // a format with port number, speed and descriptor; empty: the built-in receiver
};

// The settings of one line that only channel.dat holds.
struct ChannelOptions {
    FixedString<32> RingMessage; // empty: the modem driver's own
    uint8_t ManualAnswer = 0, LimitedHours = 0;
    le16 StartingTime, EndingTime;      // minutes after midnight
    FixedString<64> CallIf, DontCallIf; // nodelist flags
};

// One record of channel.dat. The first one with a line's number counts.
struct CHANNEL {
    le16 TaskNumber;
    ChannelBlock Block;
    FixedString<64> EventsFile; // these two override the ones in config.dat
    FixedString<32> MainMenu;
    ChannelOptions Options;
};
static_assert(sizeof(CHANNEL) == 756);

struct ConfigHeader {
    le16 Reserved0;
    le16 Stamp; // written, never tested
};

// All of config.dat. Its channel block is that of the line that saved last.
struct CONFIG : ConfigHeader, ChannelBlock {
    FixedString<64> SystemName;
    FixedString<48> SysopName, Location;
    FixedString<32> PhoneNumber;
    FixedString<64> NodelistFlags;

    le16 NewUserLevel;
    le32 NewUserFlags, NewUserDenyFlags;
    FixedString<16> NewUserLimitClass;
    uint8_t RequireNewKeyword = 0;
    Choice UseAnsi{};
    Question AskRealName{}, AskCompanyName{}, AskAddress{}, AskCity{}, AskPhoneNumber{}, AskGender{};

    FixedString<64> LogFile;    // a format: %u is the line number
    FixedString<64> SystemPath; // as typed: files are found through TConfig::SystemDirectory
    FixedString<64> UsersFile;
    FixedString<64> NormalInbound, KnownInbound, ProtectedInbound, OutboundPath;
    FixedString<64> NodelistPath, HomePath, MenuPath, LanguageFile, TextFilesPath, EventsFile;
    FixedString<32> MainMenu;

    FixedString<48> HostName, NewsServer, MailServer, MailServer2;
    le16 PointFakeNet;

    LittleEndian<StorageType> EMailStorage;
    FixedString<64> EMailPath;
    LittleEndian<StorageType> NetMailStorage;
    FixedString<64> NetMailPath;
    LittleEndian<StorageType> BadStorage;
    FixedString<64> BadPath;
    LittleEndian<StorageType> DupesStorage;
    FixedString<64> DupesPath;

    le16 ServicePorts[12]; // six pairs, the second word of each a TCP port
    le16 UseWaZOO, UseEMSI, UseJanus;

    LittleEndian<StorageType> NewAreasStorage;
    FixedString<64> NewAreasPath;
    le16 NewAreasLevel;
    le32 NewAreasFlags, NewAreasDenyFlags;
    le16 NewAreasWriteLevel;
    le32 NewAreasWriteFlags, NewAreasWriteDenyFlags;

    AnsiDetection AnsiAtLogon{};
    uint8_t IemsiLogins = 0, ImportEmpty = 0, ReplaceTearline = 0;
    FixedString<32> Tearline;
    uint8_t ForceIntl = 0, SecureMail = 0, KeepNetmail = 0, TrackNetmail = 0;
    FixedString<64> MailOnly, EnterBbs; // texts for a human caller

    FixedString<64> ImportCommand, ExportCommand, SinglePassCommand, PackCommand;
    FixedString<64> Reserved2648;
    uint8_t SinglePass = 0, SeparateNetMail = 0;
    FixedString<64> AreasBbs;
    uint8_t UseAreasBbs = 0, UpdateAreasBbs = 0;
    FixedString<64> AfterCaller, AfterMail;
    FixedString<32> Reserved2908;

    uint8_t ZModemTelnet = 0, EnablePpp = 0;
    le16 PppTimeLimit;
    FixedString<64> PppCommand; // a format with one number

    FixedString<64> OfflineWorkPath;
    FixedString<16> OfflinePacketName;
    le16 OfflineMaxMessages;

    uint8_t UseExternalFax = 0, Reserved3091 = 0;
    FixedString<64> FaxPath, AfterFaxCommand, Reserved3220, Reserved3284;
    uint8_t Reserved3348 = 0, ProcessLog = 0;
    le16 NewsMaxMessages;

    Choice UseAvatar{}, UseColors{}, UseFullScreenEditor{}, AskHotKey{}, AskIbmChars{};
    uint8_t AskLines = 0;
    Choice PagePause{}, AskScreenClear{};
    uint8_t AskBirthDate = 0;
    Choice NewMailCheck{}, NewFilesCheck{};

    uint8_t ExternalEditor = 0;
    FixedString<64> EditorCommand;
    FixedString<64> HudsonPath, Reserved3492;
    le16 BadBoard, DupesBoard, EMailBoard, NetMailBoard;
    Choice UseFullScreenReader{}, UseFullScreenLists{};
    uint8_t Reserved3566 = 0;
};
static_assert(sizeof(CONFIG) == 3567);
