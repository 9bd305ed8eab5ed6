/*
 * Finds reply archives in the caller's home directory, asks for an upload when none is waiting,
 * and feeds each archive to the reply store. Run collects candidates before and after the upload,
 * and Import unpacks one at a time into the shared work directory, where each format picks out its
 * own files. An archive is removed once it is dealt with, or set aside under another name if
 * replies were lost.
 */
#include "bbs/offline/reply_upload.h"

#include "bbs/files/receiving.h"
#include "bbs/offline/blue_wave.h"
#include "bbs/offline/point.h"
#include "bbs/offline/qwk.h"
#include "bbs/offline/reply_store.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/config/config.h"
#include "records/config/packer.h"
#include "records/outbound/layout.h"
#include "records/users/user_base.h"

namespace {

using Paths = std::vector<std::string>;

class ReplyUpload : BbsContext {
public:
    ReplyUpload(const BbsContext& context, PacketDirectory& workDir, std::string_view homeDir) :
        BbsContext(context), Id(PacketId(Cfg)), WorkDir(workDir), HomeDir(homeDir)
    {
    }

    void Run();

private:
    bool IsReplyName(std::string_view path) const;
    bool IsTagged(std::string_view path) const;
    Paths Candidates(const Paths& received) const;
    Paths Upload();
    void Import(const std::string& archive);
    bool Unpack(TPacker& packer, const std::string& archive);

    const std::string Id;
    PacketDirectory& WorkDir;
    const std::string HomeDir;
};

void ReplyUpload::Run()
{
    // Only files named as replies spare the caller the upload question. A waiting archive with a
    // bundle's name does not, though it is imported along with the others below.
    const bool waiting = std::ranges::any_of(Candidates({}), [&](const auto& path) { return IsReplyName(path); });
    const Paths received = waiting ? Paths() : Upload();
    Embedded.Printf("\n\x06\x07");
    if (!waiting && received.empty())
        return;
    // The list is complete before the loop starts, so Import is free to delete or rename the
    // files.
    for (const std::string& archive : Candidates(received))
        Import(archive);
}

// An upload whose name was taken has a number behind the id.
bool ReplyUpload::IsReplyName(std::string_view path) const
{
    // With the id "BOARD", both "board.rep" and "BOARD1.NEW" match.
    return StartsWithNoCase(FileNameOf(path), Id) && (EndsWithNoCase(path, ".rep") || EndsWithNoCase(path, ".new"));
}

// The stored tags count too: another user may have sent a file during this call.
bool ReplyUpload::IsTagged(std::string_view path) const
{
    TFileTag stored(Cfg.UsersFile);
    // Load depends on this to find the entries of this caller.
    stored.UserCrc = User.FileTag.UserCrc;
    const auto namesIt = [file = FollowLinks(path)](const FILETAG& tag) { return FollowLinks(tag.Path) == file; };
    // When the stored tags cannot be loaded, the file counts as tagged and is left alone. Links
    // are followed on both sides, so two spellings of one path still match.
    return !stored.Load() || std::ranges::any_of(stored.Entries(), namesIt) ||
           std::ranges::any_of(User.FileTag.Entries(), namesIt);
}

// The files in the home directory that may hold the caller's replies.
Paths ReplyUpload::Candidates(const Paths& received) const
{
    Paths paths;
    for (const std::string& name : ListDirectory(HomeDir)) {
        const std::string path = JoinPath(HomeDir, name);
        // What a crash left of a download would pass for replies, and be posted under the caller's name.
        const bool leftOver = name.starts_with(TPoint::BundleStem(Id)) && std::ranges::count(received, path) == 0;
        if ((IsReplyName(name) || HasArcFlag(name)) && !leftOver && IsRegularFile(path, Links::DoNotFollow) &&
            !IsTagged(path))
            paths.push_back(path);
    }
    return paths;
}

Paths ReplyUpload::Upload()
{
    const std::string name = Id + ".REP";
    return ReceiveFiles(*this, AskUploadOption(*this, name, Expect::OneFile), HomeDir, name);
}

void ReplyUpload::Import(const std::string& archive)
{
    TPacker packer(Cfg.SystemDirectory());
    const bool isArchive = packer.CheckArc(archive);
    // A file that merely looks like a bundle by name is left where it is. One named as a reply
    // goes on, and is reported as damaged.
    if (!isArchive && !IsReplyName(archive))
        return;

    // Each archive gets its own store, so a loss in one does not keep the others from being
    // removed.
    TReplyStore store(*this);
    if (isArchive && Unpack(packer, archive)) {
        TBlueWave(*this, WorkDir).FetchReply(store);
        TQWK(*this, WorkDir).FetchReply(store);
        TPoint(*this, WorkDir).FetchReply(store);
    } else {
        store.ReportDamage(FileNameOf(archive));
    }

    // Under its own name it would take the place of every further upload.
    if (!store.HasLosses())
        RemoveFile(archive);
    else if (const auto kept = MoveToFreeName(archive, HomeDir, "replies.bad"))
        Log.Write("!Kept %s as %s", archive, *kept);
}

bool ReplyUpload::Unpack(TPacker& packer, const std::string& archive)
{
    // Files of the previous archive must be gone, or their replies would be posted a second time.
    if (!WorkDir.Clear()) {
        Log.Write("!Path Error: %s", WorkDir.Path());
        return false;
    }
    Log.Write("+Unpacking %s", archive);
    // An unpacker that succeeds but yields no regular file counts as failed, so the archive is
    // kept.
    const bool unpacked = packer.DoUnpack(archive, WorkDir.Path(), "*.*") && !WorkDir.FileNames().empty();
    if (!unpacked)
        Log.Write("!  Command returned error: %s", packer.Command);
    return unpacked;
}

} // namespace

void ImportReplies(const BbsContext& context, PacketDirectory& workDir, std::string_view homeDir)
{
    ReplyUpload(context, workDir, homeDir).Run();
}
