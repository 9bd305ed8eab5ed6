// Damaged files of each stored base format, opened, walked both ways, read, written to and packed. The first
// byte chooses the format; the pieces of the rest become its files. A packet is read the same way.

#include "msgbase/open_base.h"
#include "msgbase/packet.h"
#include "records/support/path.h"
#include "tests/fuzz/fuzz_support.h"

#include <array>
#include <span>

namespace {

// Path is what OpenMsgBase is given, and Files are the names that the pieces of an input are
// written to.
struct Layout {
    StorageType Storage;
    std::string_view Path;
    // Six is the number that Hudson needs; shorter lists leave empty names at the end, which the
    // target skips.
    std::array<std::string_view, 6> Files;
};

const Layout Layouts[] = {
    {StorageType::Jam, "base/area", {"base/area.jhr", "base/area.jdt", "base/area.jdx", "base/area.jlr"}},
    {StorageType::Squish, "base/area", {"base/area.sqd", "base/area.sqi"}},
    {StorageType::Msg, "base/", {"base/1.msg", "base/2.msg", "base/7.msg", "base/lastread"}},
    {StorageType::Hudson,
     "base/",
     {"base/msginfo.bbs", "base/msgidx.bbs", "base/msghdr.bbs", "base/msgtxt.bbs", "base/msgtoidx.bbs",
      "base/lastread.bbs"}},
    {StorageType::Adept, "base/area", {"base/area.Index", "base/area.Text", "base/area.Data"}},
};

void Walk(TMsgBase& base)
{
    (void)base.Number();
    (void)base.Lowest();
    // Next and Previous move the number they are given, and damaged indexes may lead them on for
    // very long. The count of steps therefore bounds both loops, and the second goes on from where
    // the first stopped, up to 2000 in all.
    uint32_t mark = 0;
    (void)base.GetHWM(mark);
    unsigned steps = 0;
    for (uint32_t number = 0; steps < 1000 && base.Next(number); ++steps) {
        (void)base.Read(number, 79);
        (void)base.UidToMsgn(number);
        (void)base.IsMarkMessage(number);
    }
    // Starts one above the highest number, so that the first step back can reach the highest
    // message itself.
    for (uint32_t number = base.Highest() + 1; steps < 2000 && base.Previous(number); ++steps)
        (void)base.ReadHeader(number);
    (void)base.MsgnToUid(1);
}

void ReadPacket(std::string_view bytes)
{
    PutFile("in/1.pkt", bytes);
    PACKET packet("in/1.pkt");
    unsigned count = 0;
    // All work is in the condition: the walk ends at the first message that cannot be found or
    // read, or after 1000.
    for (uint32_t number = 0; count < 1000 && packet.Next(number) && packet.Read(number, WholeLines); ++count) {
    }
    (void)packet.Damaged();
}

} // namespace

FUZZ_TARGET(input)
{
    if (input.empty())
        return;
    // Five layouts and the packet make six choices: byte 1 or 7 gives Squish, 5 the packet. The
    // cast keeps bytes above 127 from turning negative.
    const size_t choice = static_cast<uint8_t>(input[0]) % (std::size(Layouts) + 1);
    input.remove_prefix(1);
    if (choice == std::size(Layouts))
        return ReadPacket(input);

    const Layout& layout = Layouts[choice];
    const auto pieces = Pieces(input, layout.Files.size());
    BuildPath("base");
    for (size_t i = 0; i < layout.Files.size(); ++i) {
        // An empty piece writes no file, so bases with some of their files absent are tried as
        // well.
        if (!layout.Files[i].empty() && !pieces[i].empty())
            PutFile(layout.Files[i], pieces[i]);
    }

    const MsgBaseLocation location{.Storage = layout.Storage, .Path = std::string(layout.Path), .Board = 1};
    auto base = OpenMsgBase(location);
    if (!base)
        return;
    Walk(*base);
    uint32_t first = 0;
    // If there is no readable message, first only serves as the starting point for the deletion
    // below.
    if (base->Next(first) && base->ReadHeader(first)) {
        base->Header().Subject = "changed";
        (void)base->WriteHeader(first);
    }
    // Starts a new message, so the fields set next do not alter the one rewritten above.
    base->New();
    base->Header().From = "Ann";
    base->Header().To = "Bob";
    base->Header().Subject = "added";
    base->Text.Add("a line");
    (void)base->Add();
    // Looks onward from first, so the deletion falls on a later message.
    if (uint32_t second = first; base->Next(second))
        (void)base->Delete(second);
    (void)base->Pack();
    // Closed before the second opening, which then walks what the changes and the packing left in
    // the files.
    base->Close();

    if (auto again = OpenMsgBase(location))
        Walk(*again);
}
