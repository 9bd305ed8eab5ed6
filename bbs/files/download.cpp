#include "bbs/files/download.h"

#include "bbs/files/file_texts.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/caller/limit_classes.h"
#include "records/caller/protocol.h"
#include "records/config/config.h"
#include "records/users/user_base.h"

using enum TransferChoice;

namespace {

// A temporary file may lie on disk under another name than the one that the caller was told.
std::string_view AnnouncedName(const FILETAG& file)
{
    return file.DeleteAfter ? file.Name.View() : "";
}

} // namespace

void TDownload::AskAndSend(LibraryRange range)
{
    User.FileTag.Reindex();
    TFileTag files;
    if (User.FileTag.Count() != 0) {
        Embedded.BufferedPrintf(Language.Text(TextId::FileTaggedWarning), User.FileTag.Count());
        if (Embedded.GetAnswer(Answer::Yes) == Answer::Yes)
            files = User.FileTag;
    }
    const size_t tagged = files.Count();

    const NamePrompt prompt{TextId::FileDownloadName, TextId::DownloadFileName, TextId::NoFileHere, range};
    while (AskForFiles(*this, Catalog, prompt, files)) {
    }
    Gather(files, tagged);
    OfferBatch({Tag});
}

void TDownload::SendTagged()
{
    User.FileTag.Reindex();
    Log.Write(":Download of %d tagged files", User.FileTag.Count());
    Gather(User.FileTag, User.FileTag.Count());
    OfferBatch({});
}

TDownload::Outcome TDownload::OfferFile(const FILETAG& file)
{
    if (!Permits(file))
        return Outcome::NotSent;

    const uint64_t minutes = TransferTime(*this, file.Size).NearestMinute();
    if (file.Size == 0)
        Embedded.BufferedPrintf("\n");
    else
        ShowDownloadTime(*this, minutes);

    const CodedText line = Language.Text(TextId::FileProtocolList);
    ListChoices(*this, {Ascii});
    if (FitsTime(minutes)) {
        ListChoices(*this, {XModem, XModem1k, ZModem}, line);
        ExternalProtocols(false);
    }
    ListChoices(*this, {Tag}, line);

    const DownloadOption option = AskDownloadOption(*this, {Ascii, XModem, XModem1k, ZModem, External, Tag});
    if (option.Kind == Tag) {
        User.FileTag.Add(file);
        Embedded.Printf("\n" IN_LIGHT_GREEN "You have just tagged:\n\n" IN_LIGHT_GREEN "%5d. The file %s\n",
                        User.FileTag.Number, file.Name);
        return Outcome::Tagged;
    }
    if (option.Kind == None || (Catalog.IsLibraryFile(file) && !CheckAllowance(file.Size)))
        return Outcome::NotSent;

    Batch = {{file}};
    if (FitsTime(minutes))
        option.Kind == External ? SendExternal(option.Key) : SendOne(option.Kind, Batch.front());
    if (Batch.front().Sent) {
        Catalog.CountDownload(file);
        Credit(file);
    }
    return ReportResult() ? Outcome::Sent : Outcome::NotSent;
}

bool TDownload::Permits(const FILETAG& file)
{
    const bool permitted = Catalog.MayDownload(file);
    if (!permitted) {
        Embedded.Printf("\n" IN_YELLOW "   *** Sorry, you can't download %s from the %s Library! ***\n" LINGER,
                        file.Name, file.Library);
    }
    return permitted;
}

// The first `tagged` of the files are the caller's own tags.
void TDownload::Gather(const TFileTag& files, size_t tagged)
{
    for (const FILETAG& file : files.Entries()) {
        if (Permits(file))
            Batch.push_back({file, file.Number <= tagged});
    }
}

void TDownload::OfferBatch(const TransferChoices& moreChoices)
{
    uint64_t bytes = 0;
    for (const Item& item : Batch)
        bytes += item.File.Size;
    const uint64_t minutes = TransferTime(*this, bytes).Minutes();

    const bool inTime = FitsTime(minutes);
    if (!inTime)
        Embedded.Printf(Language.Text(TextId::FileNoTimeWarning));
    if (!CheckAllowance(bytes) || !inTime || Batch.empty())
        return;

    const CodedText line = Language.Text(TextId::FileProtocolList);
    TransferChoices choices =
        Batch.size() == 1 ? TransferChoices{Ascii, XModem, XModem1k, ZModem} : TransferChoices{ZModem};
    ShowDownloadTime(*this, minutes);
    ListChoices(*this, choices, line);
    ExternalProtocols(Batch.size() > 1);
    ListChoices(*this, moreChoices, line);
    choices.push_back(External);
    choices.insert(choices.end(), moreChoices.begin(), moreChoices.end());

    const DownloadOption option = AskDownloadOption(*this, choices);
    if (option.Kind == Tag) {
        TagBatch();
    } else if (option.Kind != None) {
        Send(option);
        SettleBatch();
        ReportResult();
    }
}

bool TDownload::FitsTime(uint64_t minutes) const
{
    return minutes < Embedded.TimeRemain();
}

bool TDownload::CheckAllowance(uint64_t bytes)
{
    TLimits limits(Cfg.SystemDirectory());
    const bool fits = bytes == 0 || !limits.Read(User.LimitClass) ||
                      Kilobytes(bytes) + Kilobytes(User.TodayDownloadBytes) <= limits.DownloadLimit;
    if (!fits)
        Embedded.Printf(Language.Text(TextId::FileBytesWarning));
    return fits;
}

void TDownload::ExternalProtocols(bool batchOnly)
{
    TProtocol protocol(Cfg.SystemDirectory());
    for (bool more = protocol.First(); more; more = protocol.Next()) {
        if (protocol.Active && (protocol.Batch || !batchOnly))
            Embedded.BufferedPrintf(Language.Text(TextId::FileProtocolList), protocol.Key, protocol.Name);
    }
}

void TDownload::Send(const DownloadOption& option)
{
    if (option.Kind == External)
        SendExternal(option.Key);
    else if (option.Kind == ZModem)
        SendZModemBatch();
    else
        SendOne(option.Kind, Batch.front());
}

void TDownload::SendOne(TransferChoice protocol, Item& item)
{
    if (protocol != Ascii)
        Embedded.Printf(Language.Text(TextId::FileBeginDownload), ProtocolName(protocol), item.File.Name);
    item.Sent = TCallerTransfer(*this).SendFile(protocol, Catalog.PathOf(item.File), AnnouncedName(item.File));
}

void TDownload::SendZModemBatch()
{
    Embedded.Printf(Language.Text(TextId::FileBeginDownload2), ProtocolName(ZModem));
    TCallerTransfer transfer(*this);
    bool begun = false;
    for (Item& item : Batch) {
        const std::string path = Catalog.PathOf(item.File);
        // A missing file is no fault of the receiver's, which still has to be told that the batch is over.
        if (!IsRegularFile(path)) {
            Log.Write("!File %s not found", path);
            break;
        }
        if (Embedded.AbortSession() || !transfer.SendZModem(path, AnnouncedName(item.File)))
            return;
        item.Sent = !transfer.Skipped;
        begun = true;
    }
    if (begun && !Embedded.AbortSession())
        transfer.SendZModem();
}

void TDownload::SendExternal(std::string_view key)
{
    TCallerTransfer transfer(*this);
    TFileQueue& queue = transfer.DownloadQueue;
    for (const Item& item : Batch) {
        queue.Name = item.File.Name.Str();
        queue.Path = Catalog.PathOf(item.File);
        queue.Size = item.File.Size;
        queue.Add();
    }
    TProtocol protocols(Cfg.SystemDirectory());
    transfer.RunExternalProtocol(ExternalMode::Send, key, protocols);

    queue.First();
    for (Item& item : Batch) {
        item.Sent = queue.SentFlag;
        queue.Next();
    }
}

void TDownload::Credit(const FILETAG& file)
{
    ++User.DownloadFiles;
    ++User.TodayDownloadFiles;
    User.DownloadBytes += file.Size;
    User.TodayDownloadBytes += file.Size;
}

void TDownload::SettleBatch()
{
    for (const Item& item : Batch) {
        if (item.Sent && Catalog.CountDownload(item.File))
            Credit(item.File);
        if (item.Sent && item.IsTagged && User.FileTag.Select(item.File.Number))
            User.FileTag.Remove();
    }
    User.FileTag.Reindex();
}

void TDownload::TagBatch()
{
    Embedded.BufferedPrintf(Language.Text(TextId::FileTaggedHeader));
    for (const Item& item : Batch) {
        if (!item.IsTagged)
            User.FileTag.Add(item.File);
        PrintTagRow(*this, item.IsTagged ? item.File : User.FileTag);
        Log.Write(":Tagged file %s, library %s", item.File.Name, item.File.Library);
    }
    PrintTagTotal(*this);
}

bool TDownload::ReportResult()
{
    const bool complete = std::ranges::all_of(Batch, &Item::Sent);
    Embedded.Printf(Language.Text(complete ? TextId::FileDownloadComplete : TextId::FileDownloadError));
    return complete;
}
