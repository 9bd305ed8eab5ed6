/*
 * Sends mail through SMTP and reads a POP3 mailbox, over separate connections. Send checks both
 * addresses, builds the mail, connects and lets Transfer run the commands and judge the answer.
 * For reading, Open logs in and takes the number of mails and their identifiers; Next, ReadLines
 * and Delete then work by number until Commit ends the session. Request and GetResponse make an
 * error answer and a lost connection look alike: no value.
 */
#include "msgbase/internet/inet_mail.h"

#include "msgbase/internet/internet_message.h"
#include "records/support/text.h"

namespace {

constexpr uint16_t SmtpPort = 25, Pop3Port = 110;
constexpr char Positive = '+';

enum SmtpCode { ServiceReady = 220, Completed = 250, StartInput = 354 };
constexpr int PermanentFailure = 5; // the first digit of a code that says never
constexpr int CodeClass = 100;

constexpr std::string_view HeaderKludges[] = {FromHeader,       ToHeader,        SubjectHeader,
                                              "X-Mailreader: ", "In-Reply-To: ", "Sender: "};

bool NameIsAddress(const MailParty& party)
{
    return party.Name.find('@') != std::string::npos;
}

std::optional<std::string> EnvelopeOf(const MailParty& party)
{
    return EnvelopeAddress(NameIsAddress(party) ? party.Name : party.Address);
}

std::string HeaderOf(const MailParty& party)
{
    return NameIsAddress(party) ? party.Name : Format("%s <%s>", party.Name, party.Address);
}

// `reply` gets the answer that ended the transfer.
Delivery Transfer(ServerConnection& server, std::string_view from, std::string_view to, const OutgoingMessage& mail,
                  ServerReply& reply)
{
    const auto expect = [&](ServerReply answer, int code) {
        reply = std::move(answer);
        return reply.Code == code;
    };
    if (expect(server->Ask("MAIL FROM:<%s>", from), Completed) && expect(server->Ask("RCPT TO:<%s>", to), Completed) &&
        expect(server->Ask("DATA"), StartInput) && expect(server.SendMessage(mail), Completed))
        return Delivery::Accepted;
    // Code 0 is treated like a lost connection. Otherwise the first digit decides: 550 / 100 is 5,
    // Refused; 451 / 100 is 4, PutOff.
    if (!server.IsUp() || reply.Code == 0)
        return Delivery::BrokenOff;
    return reply.Code / CodeClass == PermanentFailure ? Delivery::Refused : Delivery::PutOff;
}

} // namespace

Delivery INETMAIL::Send(const MailParty& from, const MailParty& to, const MessageHeader& header, const TextLines& text)
{
    // Cleared first, so that an end before Transfer does not leave the answer to an earlier mail.
    LastReply = {};
    const auto sender = EnvelopeOf(from), recipient = EnvelopeOf(to);
    if (!sender || !recipient)
        return Delivery::BadAddress;

    OutgoingMessage mail(text, HeaderKludges);
    // The kludges taken in above come first, so a From, To or Subject among them keeps these
    // defaults out. The date has no such kludge in the list and is added outright.
    mail.AddDefaultHeader(FromHeader, HeaderOf(from));
    mail.AddDefaultHeader(ToHeader, HeaderOf(to));
    mail.AddDefaultHeader(SubjectHeader, header.Subject);
    mail.AddHeader(DateHeader, InternetDateText(header.Written));

    ServerConnection server;
    if (!server.Connect(MailServer, SmtpPort) || server->ReadReply().Code != ServiceReady) {
        server->Abandon();
        return Delivery::Unreachable;
    }
    server->Ask("HELO %s", HostName);
    return Transfer(server, *sender, *recipient, mail, LastReply);
}

bool INETMAIL::AddLines(const TextLines& lines)
{
    return Send({From.Str(), FromAddress.Str()}, {To.Str(), ToAddress.Str()}, *this, lines) == Delivery::Accepted;
}

std::optional<std::string> INETMAIL::GetResponse()
{
    const std::optional<std::string> line = Server->ReadLine();
    return line && line->starts_with(Positive) ? line : std::nullopt;
}

std::optional<std::string> INETMAIL::Request(std::string_view command)
{
    return Server->Send("%s", command) ? GetResponse() : std::nullopt;
}

bool INETMAIL::Open(std::string_view host, std::string_view user, std::string_view password)
{
    // The first GetResponse takes the server's greeting; each command after it waits for a
    // positive answer to the one before.
    const bool loggedIn = Server.Connect(host, Pop3Port) && GetResponse() && Request(Format("USER %s", user)) &&
                          Request(Format("PASS %s", password));
    const std::optional<std::string> status = loggedIn ? Request("STAT") : std::nullopt;
    if (!status) {
        Close();
        return false;
    }
    std::string_view words = *status;
    // Skips the status word: "+OK 3 1200" gives 3 mails.
    NextWord(words);
    MailCount = static_cast<uint32_t>(LeadingNumber(words));
    // A server that has no such names is still a mailbox; its mail is only fetched again after a kill.
    UniqueIds.clear();
    std::map<uint32_t, std::string> ids;
    // Takes "2 abc" as identifier abc of mail 2; numbers outside 1 to MailCount are passed over.
    const auto take = [&](std::string_view line) {
        const auto number = static_cast<uint32_t>(LeadingNumber(NextWord(line)));
        if (const std::string_view id = NextWord(line); number != 0 && number <= MailCount && !id.empty())
            ids[number] = id;
    };
    // The list is kept only when it was read to its end, so half a list is not used.
    if (Request("UIDL") && Server->ReadBlock(take))
        UniqueIds = std::move(ids);
    return IsOpen();
}

std::optional<std::string> INETMAIL::UniqueId(uint32_t number) const
{
    const auto id = UniqueIds.find(number);
    return id != UniqueIds.end() ? std::optional(id->second) : std::nullopt;
}

bool INETMAIL::Commit()
{
    // Cleared before Quit, so Next and UniqueId find nothing even when the server does not
    // confirm.
    MailCount = 0;
    UniqueIds.clear();
    return Server.Quit().starts_with(Positive);
}

bool INETMAIL::ReadLines(uint32_t number, TextLines& lines, int width)
{
    lines.Clear();
    New();
    return Request(Format("RETR %lu", number)) && Receive(number, lines, width);
}

bool INETMAIL::Delete(uint32_t number)
{
    return Request(Format("DELE %lu", number)).has_value();
}

bool INETMAIL::Next(uint32_t& number)
{
    // Starting from 0 gives mail 1, the first.
    if (!IsOpen() || number >= MailCount)
        return false;
    ++number;
    return true;
}

bool INETMAIL::Previous(uint32_t& number)
{
    if (number <= Lowest())
        return false;
    --number;
    return true;
}
