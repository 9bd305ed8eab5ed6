/*
 * Builds the small mail system that the mail tests run against and moves messages in and out of
 * it. Mail values go through Store into a packet or a message base, and MailOf reads them back
 * into the same form. Receive leaves packets in the inbound directory, Toss has the processor take
 * them in, and a test then compares what the bases or packets hold.
 */
#include "tests/unit/mailproc/mail_system.h"

#include "records/areas/echo_links.h"
#include "records/support/text.h"

#include <fcntl.h>

Mail MakeMail(std::string_view from, std::string_view to, std::string_view text)
{
    Mail mail;
    mail.From = "Ann";
    mail.To = "Bob";
    mail.Subject = "mail";
    mail.Written = {5, 3, 2021, 9, 7, 0};
    mail.FromAddress = from;
    mail.ToAddress = to;
    for (const std::string_view line : SplitFields(text, '|'))
        mail.Text.emplace_back(line);
    return mail;
}

Mail Echo(std::string_view tag, std::string_view subject, std::string_view from, std::string_view foot)
{
    // Format runs before the split, so a '|' inside the subject or foot starts a new line too.
    Mail mail = MakeMail(from, "2:999/5", Format("AREA:%s|\1MSGID: %s|text|--- theirs|%s", tag, subject, foot));
    mail.Subject = subject;
    return mail;
}

File HoldAsAnotherProgram(std::string_view path)
{
    File other(path, OpenMode::Update);
    struct flock range = {.l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = 0, .l_len = 1};
    // An OFD lock belongs to the open file and not to the process, so it also conflicts with other
    // opens in this same process. The caller must keep the returned File, as closing it drops the
    // lock.
    EXPECT_EQ(fcntl(other.Descriptor(), F_OFD_SETLK, &range), 0) << path;
    return other;
}

std::string Subjects(const std::vector<Mail>& messages)
{
    std::string subjects;
    for (const Mail& mail : messages)
        subjects += (subjects.empty() ? "" : " ") + mail.Subject.Str();
    return subjects;
}

std::vector<Mail> PacketMail(std::string_view path)
{
    if (!Exists(path))
        return {};
    PACKET packet(path);
    auto messages = MailSystem::MailOf(packet);
    EXPECT_FALSE(packet.Damaged()) << path;
    return messages;
}

MailSystem::MailSystem()
{
    Cfg.Default();
    Cfg.Addresses.Add("2:999/5");
    Cfg.OutboundPath = "out/";
    Cfg.NewAreasPath = "msg/";
    Cfg.NetMailStorage = Cfg.EMailStorage = Cfg.BadStorage = Cfg.DupesStorage = Cfg.NewAreasStorage = StorageType::Jam;
    Cfg.NetMailPath = "msg/netmail";
    for (const char* directory : {"in", "out", "msg", "nodes"})
        BuildPath(directory);
    Processor.Inbound = "in";
}

MESSAGE MailSystem::AddArea(std::string_view tag, std::string_view links, StorageType storage)
{
    TMsgData area;
    area.Key = area.EchoTag = tag;
    area.EchoMailKludges = 1;
    area.Storage = storage;
    area.Path = "msg/" + strlwr(tag);
    area.Board = 1;
    area.NormalizePaths();
    BuildPath(DirectoryOf(area.Path));
    TEchoLink link;
    link.Load(tag);
    link.AddString(links);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded and
    // the test goes on. The links are not saved when Add fails.
    EXPECT_TRUE(area.Add() && link.Save());
    return area;
}

MESSAGE MailSystem::Area(std::string_view tag)
{
    TMsgData area;
    EXPECT_TRUE(area.ReadEcho(tag)) << tag;
    return area;
}

void MailSystem::AddNode(std::string_view address, const std::function<void(NODES&)>& fill)
{
    TNodes node(Cfg.NodelistPath);
    node.Address = address;
    fill(node);
    ASSERT_TRUE(node.Add());
}

void MailSystem::Receive(const std::vector<Mail>& messages, std::string_view password, std::string_view origin)
{
    PACKET packet;
    // Without an origin there must be at least one message, since front() of an empty vector is
    // undefined.
    packet.FromAddress = origin.empty() ? messages.front().FromAddress.View() : origin;
    packet.ToAddress = "2:999/5";
    packet.Password = password;
    // The count is in hex: the tenth packet is in/0000000a.pkt.
    ASSERT_TRUE(packet.Open(Format("in/%08x.pkt", ++PacketsMade), PacketScan::No));
    for (const Mail& mail : messages)
        Store(packet, mail);
}

void MailSystem::Toss()
{
    Log.Text.clear();
    // Bundles go first, so that Import finds their packets in the same toss. An unpack that
    // returns false ends the loop, but Import still runs.
    while (Processor.IsArcmail() && Processor.UnpackArcmail()) {
    }
    Processor.Import();
}

void MailSystem::Store(TMsgBase& base, const Mail& mail)
{
    base.New();
    // Assigns the header part alone; the lines follow one by one.
    base.Header() = mail;
    for (const std::string& line : mail.Text)
        base.Text.Add(line);
    ASSERT_TRUE(base.Add());
}

std::vector<Mail> MailSystem::MailOf(TMsgBase& base)
{
    std::vector<Mail> messages;
    // Next moves the number on by itself. A message that cannot be read is left out of the result.
    for (uint32_t number = 0; base.Next(number);) {
        if (base.Read(number, WholeLines))
            messages.push_back({base.Header(), {base.Text.begin(), base.Text.end()}});
    }
    return messages;
}
