/*
 * Takes in an upload in two stages. RunReceiver lets the files arrive in a directory of the
 * caller's own below the target, and Deliver then moves each one to a free name or drops it as a
 * duplicate. ReceiveFiles joins the two and returns only the paths that were really added, so its
 * result may be shorter than what was sent. AskUploadOption comes before all this and only picks
 * the protocol.
 */
#include "bbs/files/receiving.h"

#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/support/path.h"
#include "records/support/text.h"
#include "records/users/user_base.h"

#include <unistd.h>

namespace {

// Where one caller's files lie while they arrive, out of the reach of all other callers.
class ArrivalDirectory {
public:
    // The checksum of the user's name gives eight hex digits that suit any file system, and the
    // same ones at his next call, so a broken upload is found again.
    ArrivalDirectory(std::string_view target, const USER& sender) :
        Parent(JoinPath(target, ".partial")), Path(JoinPath(Parent, Format("%08lx", StringCrc32(sender.Name))))
    {
    }

    ~ArrivalDirectory()
    {
        // rmdir takes away only empty directories. A partial file keeps its directory, and another
        // caller's directory keeps the parent.
        rmdir(Path.c_str());
        rmdir(Parent.c_str());
    }

    // Parent must be declared before Path, since members are set in this order and Path is built
    // from it.
    const std::string Parent, Path;
};

std::vector<std::string> RunReceiver(const BbsContext& context, TransferChoice protocol, std::string_view directory,
                                     std::string_view name)
{
    TCallerTransfer transfer(context);
    std::vector<std::string> paths;
    if (protocol == TransferChoice::ZModem) {
        // ZModem names its files itself, so this goes on until no further path comes back.
        while (const auto path = transfer.ReceiveZModem(directory))
            paths.push_back(*path);
    } else if (protocol == TransferChoice::XModem || protocol == TransferChoice::XModem1k) {
        // Checked before the name becomes part of a path, so that it cannot lead out of the
        // directory.
        if (!IsPlainFileName(name))
            context.Embedded.Printf("\n" IN_LIGHT_CYAN "*** That is no file name!\n");
        else if (const auto path = transfer.ReceiveXModem(JoinPath(directory, name)))
            paths.push_back(*path);
    }
    return paths;
}

bool SameContents(std::string_view onePath, std::string_view otherPath)
{
    constexpr uint64_t Step = 64 * 1024;
    const File one(onePath, OpenMode::Read), other(otherPath, OpenMode::Read);
    // Unequal sizes settle the matter without reading. Two empty files are the same.
    bool same = one && other && one.Size() == other.Size();
    for (uint64_t offset = 0; same && offset < one.Size(); offset += Step) {
        const auto bytes = one.ReadAt(offset, Step);
        // A failed read of the first file counts as a difference, so an upload is not dropped on a
        // guess.
        same = bytes && bytes == other.ReadAt(offset, Step);
    }
    return same;
}

std::optional<std::string> Deliver(const BbsContext& context, const std::string& arrived, std::string_view directory,
                                   const ReservedNames& isReserved)
{
    // A DOS program may put a drive in front of the name.
    const std::string_view name = SplitFields(FileNameOf(arrived), ':').back();
    // Only a file of the same name is compared. The same contents under another name are stored
    // again.
    if (const auto present = FindInDirectory(directory, name); present && SameContents(arrived, *present)) {
        context.Log.Write("+Already have %s", *present);
        context.Embedded.Printf("\n" IN_LIGHT_CYAN "*** %s is here already!\n", name);
        RemoveFile(arrived);
        return std::nullopt;
    }
    auto path = MoveToFreeName(arrived, directory, name, isReserved);
    if (!path)
        context.Log.Write("!Unable to store %s", name);
    return path;
}

} // namespace

TransferChoice AskUploadOption(const BbsContext& context, std::string_view what, Expect expect)
{
    TEmbedded& terminal = context.Embedded;
    terminal.BufferedPrintf("\n" IN_LIGHT_GREEN "To start uploading %s, type:\n\n", what);
    if (expect == Expect::OneFile) {
        terminal.BufferedPrintf(ChoiceLine(), "A", ProtocolName(TransferChoice::Ascii));
        ListChoices(context, {TransferChoice::XModem, TransferChoice::XModem1k});
    }
    ListChoices(context, {TransferChoice::ZModem});
    terminal.Printf("\n" IN_LIGHT_CYAN "Choose an upload option, or RETURN to exit: ");

    // For an empty answer [0] is the string's closing zero, which is valid to read.
    const auto choice = static_cast<TransferChoice>(ReadChoice(context)[0]);
    // For one file the letter goes back as typed, even if it was not on the list, so the caller of
    // this function must expect any value.
    return expect == Expect::OneFile || choice == TransferChoice::ZModem ? choice : TransferChoice::None;
}

std::vector<std::string> ReceiveFiles(const BbsContext& context, TransferChoice protocol, std::string_view directory,
                                      std::string_view name, const ReservedNames& isReserved)
{
    // Has to live until the last file is delivered, as its destructor clears away the emptied
    // directories.
    const ArrivalDirectory arrivals(directory, context.User);
    if (!BuildPath(arrivals.Path)) {
        context.Log.Write("!Path Error: %s", directory);
        return {};
    }
    std::vector<std::string> paths;
    for (const std::string& arrived : RunReceiver(context, protocol, arrivals.Path, name)) {
        // A duplicate or a file that can't be stored is passed over, and the rest are still
        // delivered.
        if (const auto path = Deliver(context, arrived, directory, isReserved))
            paths.push_back(*path);
    }
    return paths;
}
