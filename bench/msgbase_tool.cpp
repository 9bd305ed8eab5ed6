// Posts, lists and deletes the messages of any base or packet, for harness/msgbase.py.
//
//     msgbase_tool COMMAND STORAGE PATH BOARD KIND           STORAGE and KIND are numbers
//     msgbase_tool COMMAND packet PATH FROM TO PASSWORD      the last three count for a new packet
//
// COMMAND is post, list, envelope, delete or pack. A message travels as lines of "field value", and then "end".
// Delete reads numbers.

#include "msgbase/open_base.h"
#include "msgbase/packet.h"
#include "records/support/format.h"
#include "records/support/text.h"

#include <iostream>

namespace {

using Arguments = std::vector<std::string_view>;

// Post and List share this table and ForEachField, so a flag or field added there is known to
// both. Post passes over the "number" lines of a listing, since they match no key.
constexpr std::pair<std::string_view, bool MessageFlags::*> Flags[] = {
    {"crash", &MessageFlags::Crash},
    {"direct", &MessageFlags::Direct},
    {"file_attach", &MessageFlags::FileAttach},
    {"file_request", &MessageFlags::FileRequest},
    {"hold", &MessageFlags::Hold},
    {"immediate", &MessageFlags::Immediate},
    {"in_transit", &MessageFlags::InTransit},
    {"kill_sent", &MessageFlags::KillSent},
    {"local", &MessageFlags::Local},
    {"private", &MessageFlags::Private},
    {"receipt_request", &MessageFlags::ReceiptRequest},
    {"received", &MessageFlags::Received},
    {"sent", &MessageFlags::Sent},
};

// Calls `visit` with the name and the member of each header field but the flags.
void ForEachField(MessageHeader& header, const auto& visit)
{
    // The members differ in type, so `visit` has to be generic; the type of each picks the
    // overload of TextOf or Assign.
    visit("sender", header.From);
    visit("receiver", header.To);
    visit("subject", header.Subject);
    visit("origin", header.FromAddress);
    visit("destination", header.ToAddress);
    visit("written", header.Written);
    visit("arrived", header.Arrived);
    visit("reply_to", header.ReplyTo);
    visit("next_reply", header.NextReply);
}

std::string TextOf(std::string_view text)
{
    return std::string(text);
}

std::string TextOf(uint32_t number)
{
    return std::to_string(number);
}

std::string TextOf(const MDATE& date)
{
    // Assign reads the words back in this same order. Year 2024, Month 3, Day 9, Hour 14, Minute 5
    // and Second 0 give "2024 3 9 14 5 0".
    return Format("%u %u %u %u %u %u", date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second);
}

template <size_t N>
void Assign(FixedString<N>& field, std::string_view text)
{
    field = text;
}

void Assign(uint32_t& field, std::string_view text)
{
    field = LeadingNumber(text);
}

void Assign(MDATE& field, std::string_view text)
{
    field.Year = LeadingNumber(NextWord(text));
    // Each NextWord takes one word off the front of `text`, so the order of this list decides
    // which number lands where.
    for (uint8_t* part : {&field.Month, &field.Day, &field.Hour, &field.Minute, &field.Second})
        *part = LeadingNumber(NextWord(text));
}

bool Post(TMsgBase& base)
{
    base.Lock();
    base.New();
    for (std::string line; std::getline(std::cin, line);) {
        std::string_view value = line;
        // Only the first word is split off, so the value keeps its inner blanks: "subject Hello
        // there" gives "subject" and "Hello there".
        const std::string_view key = NextWord(value, " ");
        ForEachField(base, [&](std::string_view name, auto& field) {
            if (key == name)
                Assign(field, value);
        });
        // Each flag line adds to the earlier ones: "flag private" and then "flag local" sets both.
        // No line clears a flag.
        for (const auto& [name, flag] : Flags)
            base.*flag |= key == "flag" && value == name;
        if (key == "text")
            base.Text.Add(value);
        // Only "end" stores a message, so one that the input breaks off earlier is dropped. New
        // has to follow, since the loop fills the same object for the next message.
        if (key == "end") {
            if (!base.Add())
                return false;
            base.New();
        }
    }
    return base.UnLock();
}

bool List(TMsgBase& base)
{
    // Next moves `number` on to the following message, so 0 stands before the first.
    for (uint32_t number = 0; base.Next(number);) {
        if (base.IsMarkMessage(number))
            continue;
        // Read fills `base` itself, which is also the header that ForEachField walks. A failure
        // leaves the earlier messages already printed.
        if (!base.Read(number, WholeLines))
            return false;
        std::cout << "number " << number << '\n';
        ForEachField(base, [](auto name, const auto& field) { std::cout << name << ' ' << TextOf(field) << '\n'; });
        for (const auto& [name, flag] : Flags) {
            if (base.*flag)
                std::cout << "flag " << name << '\n';
        }
        for (const std::string& line : base.Text)
            std::cout << "text " << line << '\n';
        std::cout << "end\n";
    }
    return true;
}

bool Delete(TMsgBase& base)
{
    // Stops at the end of the input or at the first word that is not a number; both count as
    // success.
    for (uint32_t number = 0; std::cin >> number;) {
        if (!base.Delete(number))
            return false;
    }
    return true;
}

bool Run(std::string_view command, TMsgBase& base)
{
    return (command == "post" && Post(base)) || (command == "list" && List(base)) ||
           (command == "delete" && Delete(base)) || (command == "pack" && base.Pack());
}

bool RunOnPacket(const Arguments& arguments)
{
    PACKET packet;
    // These are set before Open, which needs them when it has to make the packet.
    packet.FromAddress = arguments[3];
    packet.ToAddress = arguments[4];
    packet.Password = arguments[5];
    if (!packet.Open(arguments[2], PacketScan::Yes))
        return false;
    // Damage is asked about after the command, and turns a successful one into a failure.
    if (arguments[0] != "envelope")
        return Run(arguments[0], packet) && !packet.Damaged();
    std::cout << packet.Origin().Text() << '\n' << packet.Destination().Text() << '\n' << packet.Password.View();
    return true;
}

bool RunOnBase(const Arguments& arguments)
{
    const auto base = OpenMsgBase({.Storage = static_cast<StorageType>(LeadingNumber(arguments[1])),
                                   .Path = std::string(arguments[2]),
                                   .Board = static_cast<uint16_t>(LeadingNumber(arguments[3])),
                                   .Kind = static_cast<AreaKind>(LeadingNumber(arguments[4]))});
    return base && Run(arguments[0], *base);
}

} // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const Arguments arguments(argv + 1, argv + argc);
    // Counting the arguments here lets the two functions index them without a check: COMMAND is 0
    // and PATH is 2 in both forms.
    if (arguments.size() == 6 && arguments[1] == "packet")
        return RunOnPacket(arguments) ? 0 : 1;
    return arguments.size() == 5 && RunOnBase(arguments) ? 0 : 1;
}
