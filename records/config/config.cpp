/*
 * Loads, normalises and saves the configuration of one line. Loading has a fixed order: config.dat
 * fills the whole CONFIG base, the line's record in channel.dat then overrides its part, and the
 * addresses come last because SystemPath says where they are. Saving spreads the object over the
 * same three files again. TaskNumber picks the channel record, so it must be set before either.
 */
#include "records/config/config.h"

#include "records/support/record_file.h"

namespace {

constexpr uint16_t ConfigStamp = 2936;

using PathField = FixedString<64> CONFIG::*;

// Struct2Class brings the names listed here to directory form. A new directory field of CONFIG
// needs an entry too, or its name stays as typed.
constexpr PathField DirectoryFields[] = {
    &CONFIG::SystemPath,    &CONFIG::NormalInbound, &CONFIG::KnownInbound,    &CONFIG::ProtectedInbound,
    &CONFIG::OutboundPath,  &CONFIG::NodelistPath,  &CONFIG::HomePath,        &CONFIG::MenuPath,
    &CONFIG::TextFilesPath, &CONFIG::NewAreasPath,  &CONFIG::OfflineWorkPath, &CONFIG::FaxPath,
};

constexpr PathField FileFields[] = {
    &CONFIG::LogFile, &CONFIG::UsersFile, &CONFIG::LanguageFile, &CONFIG::EventsFile, &CONFIG::AreasBbs,
};

constexpr std::pair<LittleEndian<StorageType> CONFIG::*, PathField> SpecialAreas[] = {
    {&CONFIG::EMailStorage, &CONFIG::EMailPath},
    {&CONFIG::NetMailStorage, &CONFIG::NetMailPath},
    {&CONFIG::BadStorage, &CONFIG::BadPath},
    {&CONFIG::DupesStorage, &CONFIG::DupesPath},
};

} // namespace

bool TConfig::Load(std::string_view configFile, std::string_view channelsFile)
{
    if (StartDirectory.empty())
        StartDirectory = AbsolutePath("");
    ConfigFile = AbsolutePath(configFile.empty() ? ConfigFile : configFile, StartDirectory);
    ChannelsFile = AbsolutePath(channelsFile.empty() ? ChannelsFile : channelsFile, StartDirectory);
    return Reload();
}

bool TConfig::Reload()
{
    const auto bytes = File(ConfigFile, OpenMode::Read).ReadAt(0, sizeof(CONFIG));
    if (bytes)
        Struct2Class(FromBytes<CONFIG>(*bytes));
    // Must follow Struct2Class, which overwrites the channel block, EventsFile and MainMenu.
    // Without a config.dat the former fields stay, but the channel record and the addresses are
    // still read.
    LoadChannel();
    Addresses.Load(SystemDirectory());
    return bytes.has_value();
}

void TConfig::LoadChannel()
{
    const auto found = RecordFile<CHANNEL>(ChannelsFile).Find([&](const CHANNEL& c) { return IsOwnChannel(c); });
    // A line without a record keeps the channel block from config.dat, and its ChannelOptions stay
    // as they were.
    if (!found)
        return;
    static_cast<ChannelBlock&>(*this) = found->Value.Block;
    static_cast<ChannelOptions&>(*this) = found->Value.Options;
    EventsFile = found->Value.EventsFile;
    MainMenu = found->Value.MainMenu;
}

bool TConfig::Save(std::string_view configFile, std::string_view channelsFile) const
{
    CONFIG record = *this;
    record.Reserved0 = 0;
    record.Stamp = ConfigStamp;
    record.Reserved2648.clear();
    record.Reserved2908.clear();

    bool saved = ReplaceFile(configFile.empty() ? ConfigFile : configFile, AsBytes(record));
    // `&=` does not short-circuit, so a failure with one file still lets the others be written and
    // only shows in the result.
    saved &= SaveChannel(channelsFile.empty() ? ChannelsFile : channelsFile);
    if (!SystemPath.empty())
        saved &= Addresses.Save(SystemDirectory());
    return saved;
}

bool TConfig::SaveChannel(std::string_view channelsFile) const
{
    // Each `*this` is cut down to the base that its place takes: first the ChannelBlock, last the
    // ChannelOptions.
    const CHANNEL own{TaskNumber, *this, EventsFile, MainMenu, *this};
    return RecordFile<CHANNEL>(channelsFile).Edit([&](std::vector<CHANNEL>& records) {
        const auto old = std::ranges::find_if(records, [&](const CHANNEL& c) { return IsOwnChannel(c); });
        if (old != records.end())
            *old = own;
        else
            records.push_back(own);
        return true;
    });
}

void TConfig::Default()
{
    DefaultModemCommands();
    ModemPort = "COM2";
    LockSpeed = 1;
    Init1 = "ATZ";
    DialTimeout = 45;
    DcdDropTimeout = 1;
    FaxMessage = "FAX";

    SystemName = "Vandrel Test System";
    SysopName = "Vandrel Tester";
    Location = "Nowhere";
    PhoneNumber = "-Unpublished-";
    NodelistFlags = "CM,XA";

    NewUserLevel = 10;
    NewUserFlags = NewUserDenyFlags = 0;
    NewUserLimitClass.clear();
    RequireNewKeyword = 0;
    UseAnsi = Choice::Yes;
    AskRealName = AskCity = AskGender = Question::Required;
    AskCompanyName = AskAddress = AskPhoneNumber = Question::Yes;

    LogFile = "vand%u.log";
    // These names do not pass through Struct2Class, so they are written in normal form already:
    // directories with a final slash, files without. Fields that Default does not mention keep
    // their values.
    SystemPath = NewAreasPath = "./";
    UsersFile = "users";
    NormalInbound = KnownInbound = ProtectedInbound = "inbound/";
    OutboundPath = "./outbound/";
    NodelistPath = "nodes/";
    HomePath = "home/";
    MenuPath = "menu/";
    LanguageFile = "language";
    TextFilesPath = "misc/";
    EventsFile = "events";
    MainMenu = "MAIN";
    OfflineWorkPath = "temp/";
    OfflinePacketName = "offline";

    HostName = "vandrel.invalid";
    NewsServer = "news";
    MailServer = MailServer2 = "mail";
    // Fills the second word of each pair: 23 goes to word 1, 21 to word 3, and so on up to 119 in
    // word 11. The even words are left alone.
    for (size_t word = 1; const uint16_t port : {23, 21, 80, 25, 109, 119}) {
        ServicePorts[word] = port;
        word += 2;
    }

    PointFakeNet = 0;
    EMailStorage = NetMailStorage = BadStorage = DupesStorage = NewAreasStorage = StorageType::Squish;
    EMailPath = "email";
    NetMailPath = "netmail";
    BadPath = "bad_msgs";
    DupesPath = "dupes";

    UseWaZOO = UseEMSI = 1;
    UseJanus = 0;
    AnsiAtLogon = AnsiDetection::Yes;
    IemsiLogins = SeparateNetMail = 1;
    SinglePass = ZModemTelnet = 0;

    Addresses.Load(SystemDirectory());
}

void TConfig::New()
{
    Struct2Class({});
}

void TConfig::NewChannel()
{
    static_cast<ChannelOptions&>(*this) = {};
    // Has to come after the options are reset, because it sets ManualAnswer to 1, which is one of
    // them.
    DefaultModemCommands();
    LockSpeed = 0;
    FaxMessage.clear();
    RingMessage = "RING";
}

void TConfig::DefaultModemCommands()
{
    BaudRate = 19200;
    Init2.clear();
    Init3.clear();
    AnswerCommand = "ATA";
    DialCommand = "ATDT%s";
    HangupCommand = "v~^~+++~~ATH";
    OffHookCommand = "ATM0H1";
    StripDashes = 0;
    FaxCommand.clear();
    ManualAnswer = 1;
}

void TConfig::Struct2Class(const CONFIG& record)
{
    static_cast<CONFIG&>(*this) = record;
    // A name that fills its field loses the final slash again, which JoinPath makes up for.
    for (const PathField field : DirectoryFields)
        this->*field = FixPath(this->*field);
    for (const PathField field : FileFields)
        this->*field = AdjustPath(this->*field);
    // A Msg area is a directory and the other kinds are a file name, so the storage type decides
    // on the slash: "netmail" becomes "netmail/" for Msg, and "netmail/" becomes "netmail" for
    // Squish.
    for (const auto& [storage, path] : SpecialAreas)
        this->*path = this->*storage == StorageType::Msg ? FixPath(this->*path) : AdjustPath(this->*path);
}

std::string TConfig::SystemDirectory() const
{
    return AbsolutePath(FixPath(SystemPath), StartDirectory);
}

std::string TConfig::InSystemDirectory(std::string_view name) const
{
    // The global AdjustPath is meant, not the member, which would take the final slash off a
    // directory name.
    return AbsolutePath(::AdjustPath(name), SystemDirectory());
}

std::string TConfig::FixPath(std::string_view name)
{
    return name.empty() ? "./" : JoinPath(name, "");
}

std::string TConfig::AdjustPath(std::string_view name)
{
    std::string path = ::AdjustPath(name);
    if (path.ends_with('/'))
        path.pop_back();
    return path;
}
