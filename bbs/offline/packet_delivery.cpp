/*
 * Packs a finished work directory into one archive in the caller's home directory and offers it
 * for download. Run drives this: Compress makes the archive, Download asks what to do with it, and
 * the Outcome goes back to DeliverPacket, which turns it into a bool. Transfer time is worked out
 * from the archive's size on disk, so it means nothing until Compress has succeeded.
 */
#include "bbs/offline/packet_delivery.h"

#include "bbs/files/file_names.h"
#include "bbs/files/sending.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/users/user_base.h"

namespace {

constexpr std::string_view PacketLibrary = "Offline-Reader";

// Only Lost makes DeliverPacket return false. Declined counts as delivered, because the caller has
// seen the offer and refused it.
enum class Outcome { Sent, Tagged, Declined, Lost };

// One packet on its way to the caller.
class Delivery : BbsContext {
public:
    // An earlier packet of the same name may be waiting there, tagged.
    Delivery(const BbsContext& context, std::string_view homeDir, std::string_view name) :
        BbsContext(context), Name(name), Path(JoinPath(homeDir, FreeFileName(homeDir, name)))
    {
    }

    Outcome Run(const PacketDirectory& contents)
    {
        const Outcome outcome = Compress(contents) ? Download() : Outcome::Lost;
        // This also clears away what a failed packer run may have left. A tagged archive has to
        // stay, since the tag refers to it by path.
        if (outcome != Outcome::Tagged)
            RemoveFile(Path);
        return outcome;
    }

private:
    bool Compress(const PacketDirectory& contents);
    bool ReportFailure(std::string_view logFormat, std::string_view subject);
    Outcome Download();
    bool SendWithRetries(TransferChoice protocol);
    bool Send(TransferChoice protocol);
    void TagForLater();

    uint64_t Size() const { return StatusOf(Path).value_or(FileStatus{}).Size; }
    uint64_t Minutes() const { return TransferTime(*this, Size()).NearestMinute(); }
    // The comparison is strict: with 10 minutes left, a transfer of 10 minutes does not fit, but
    // one of 9 does.
    bool TimeSuffices() const { return Minutes() < Embedded.TimeRemain(); }

    const std::string Name, Path;
};

bool Delivery::Compress(const PacketDirectory& contents)
{
    if (!contents.IsWhole())
        return ReportFailure("!Unable to write the packet in %s", contents.Path());

    TPacker packer(Cfg.SystemDirectory());
    if (!ChooseCompressor(*this, packer))
        return false;
    Log.Write("#Executing %s", packer.PackCmd);
    // A packer that reports success but leaves no file, or an empty one, has failed as well: Size
    // is 0 in both cases.
    if (!packer.DoPack(Path, contents.Path(), "*.*") || Size() == 0)
        return ReportFailure("!  Command returned error: %s", packer.Command);
    return true;
}

bool Delivery::ReportFailure(std::string_view logFormat, std::string_view subject)
{
    Log.Write(logFormat, subject);
    Embedded.Printf("\n\n" IN_LIGHT_MAGENTA "Sorry, your packet could not be made.\n" LINGER);
    return false;
}

Outcome Delivery::Download()
{
    using enum TransferChoice;
    ShowDownloadTime(*this, Minutes());
    if (TimeSuffices())
        ListChoices(*this, {XModem, XModem1k, ZModem});
    ListChoices(*this, {Tag});

    // The protocols are passed here even when lack of time kept them off the list, so
    // SendWithRetries has to test the time itself.
    const TransferChoice choice = AskDownloadOption(*this, {XModem, XModem1k, ZModem, Tag}).Kind;
    // When the session is ending, no choice is not a refusal: Lost makes sure that the messages
    // are offered again.
    if (choice == None)
        return Embedded.AbortSession() ? Outcome::Lost : Outcome::Declined;
    if (choice != Tag)
        return SendWithRetries(choice) ? Outcome::Sent : Outcome::Lost;
    TagForLater();
    return Outcome::Tagged;
}

bool Delivery::SendWithRetries(TransferChoice protocol)
{
    // Time is tested before each attempt, as failed ones use it up. Too little of it counts as a
    // failed attempt, with nothing sent.
    while (!TimeSuffices() || !Send(protocol)) {
        Embedded.Printf("\n\n" IN_LIGHT_MAGENTA "*** NO FILES DOWNLOADED ***\n" LINGER);
        if (Embedded.Ask("\n" IN_LIGHT_CYAN "Do you want to try to download the file again", Answer::Yes) !=
            Answer::Yes)
            return false;
    }
    Embedded.Printf("\n\n" IN_YELLOW "*** DOWNLOAD COMPLETE ***\n" LINGER);
    return true;
}

bool Delivery::Send(TransferChoice protocol)
{
    Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "(Hit " IN_LIGHT_CYAN "CTRL-X " IN_LIGHT_GREEN
                            "a few times to abort)\n");
    Embedded.Printf(IN_LIGHT_GREEN "Beginning %s download of the file %s\n", ProtocolName(protocol), Name);
    return TCallerTransfer(*this).SendFile(protocol, Path, Name);
}

void Delivery::TagForLater()
{
    TFileTag& tag = User.FileTag;
    tag.New();
    tag.Library = PacketLibrary;
    // This is the name on disk, which differs from Name when an earlier packet still held that
    // one.
    tag.Name = FileNameOf(Path);
    tag.Path = Path;
    tag.Size = Size();
    tag.DeleteAfter = 1;
    tag.Add();
    Embedded.BufferedPrintf("\n" IN_LIGHT_GREEN "You have just tagged:\n\n");
    Embedded.Printf(IN_LIGHT_GREEN "%5d. The file %s in the %s Library\n", tag.Number, tag.Name, tag.Library);
    Log.Write(":Tagged file %s, library %s", tag.Name, tag.Library);
}

} // namespace

bool DeliverPacket(const BbsContext& context, const PacketDirectory& contents, std::string_view homeDir,
                   std::string_view name)
{
    return Delivery(context, homeDir, name).Run(contents) != Outcome::Lost;
}
