/*
 * Hands the download queue to an outside program and learns from that program's log what was sent.
 * RunExternalProtocol picks the first protocol that fits; ExternalRun then writes the file list,
 * runs the command and marks the queue entries that the log names. These steps share the queue's
 * cursor and current entry, so each walk through the queue moves them for the others.
 */
#include "comm/lent_line.h"
#include "mailer/transfer/transfer.h"
#include "mailer/transfer/transfer_report.h"
#include "records/caller/protocol.h"

namespace {

// Inserted values are not searched again. The macro must not be empty, or find would match at 0
// forever.
std::string ReplaceAll(std::string_view text, std::string_view macro, std::string_view value)
{
    std::string result;
    for (size_t found; (found = text.find(macro)) != std::string_view::npos; text.remove_prefix(found + macro.size()))
        result.append(text.substr(0, found)).append(value);
    return result.append(text);
}

// One run of a protocol's program over the download queue.
class ExternalRun {
public:
    ExternalRun(TTransfer& transfer, const PROTOCOL& protocol) :
        Transfer(transfer), Queue(transfer.DownloadQueue), Protocol(protocol), LogFile(WithTask(protocol.LogFile)),
        ListFile(WithTask(protocol.ListFile))
    {
    }

    void Run(ExternalMode mode)
    {
        // A log left by an earlier run would otherwise have its files marked as sent now.
        RemoveFile(LogFile);
        if (WriteList() && mode == ExternalMode::Send)
            RunCommand();
        RemoveFile(ListFile);

        const std::string report = ReadFile(LogFile).value_or("");
        for (const std::string_view line : SplitLines(report))
            NoteReported(SplitWords(line));
        RemoveFile(LogFile);
    }

private:
    std::string WithTask(std::string_view text) const
    {
        return ReplaceAll(text, "%k", std::to_string(Transfer.TaskNumber));
    }

    bool WriteList()
    {
        if (ListFile.empty())
            return true;
        std::string list;
        // The task number goes in before the path, so a "%k" within a file's path stays as it is.
        for (bool more = Queue.First(); more; more = Queue.Next())
            list += ReplaceAll(WithTask(Protocol.DownloadListLine), "%1", Queue.Path) + '\n';
        if (ReplaceFile(ListFile, list))
            return true;
        Transfer.Log("!Unable to write %s", ListFile);
        return false;
    }

    void RunCommand()
    {
        CommandBuilder macros;
        macros.Number("%k", Transfer.TaskNumber).Text("%P", Transfer.Port).Number("%b", Transfer.Speed);
        // Names the first queued file, which is the whole queue for a protocol without batches.
        Queue.First() ? macros.FileName("%1", Queue.Path) : macros.Nothing("%1");
        ListFile.empty() ? macros.Nothing("%2") : macros.FileName("%2", ListFile);
        const ShellCommand command = macros.Build(Protocol.DownloadCmd);

        Transfer.Log(":Running %s", command.Text);
        // A program that is told the port opens it by itself, and its chatter must stay off the line.
        const LentLine line(*Transfer.Com);
        const bool opensPort = Protocol.DownloadCmd.View().find("%P") != std::string_view::npos;
        RunExternal(command, opensPort ? RunOptions{} : line.AsStandardStreams());
        Transfer.Log(":Returned from external protocol");
    }

    void NoteReported(const std::vector<std::string_view>& words)
    {
        // Positions count from 1. Position 0, or 5 in a line of four words, gives an empty word
        // instead of reading outside the list.
        const auto word = [&](size_t number) { return number >= 1 && number <= words.size() ? words[number - 1] : ""; };
        const std::string_view file = word(Protocol.FileNamePos);
        // FindQueued has to come last: it leaves the matching entry current, and the log line and
        // Update below work on that entry.
        if (word(1) != WithTask(Protocol.DownloadKeyword) || file.empty() || !FindQueued(file))
            return;
        const auto cps = static_cast<uint32_t>(LeadingNumber(word(Protocol.CpsPos)));
        LogDone(Transfer, Format("Sent-%s", Protocol.Key), Queue.Path, Queue.Size, cps);
        Queue.SentFlag = true;
        Queue.Update();
    }

    // Files of different areas may share a name, so one that is reported already does not count again.
    bool FindQueued(std::string_view file)
    {
        for (bool more = Queue.First(); more; more = Queue.Next()) {
            if (!Queue.SentFlag && (EqualsNoCase(Queue.Path, file) || EqualsNoCase(Queue.Name, file)))
                return true;
        }
        return false;
    }

    // Must stay declared ahead of LogFile and ListFile: members are initialised in this order, and
    // WithTask reads it for both.
    TTransfer& Transfer;
    TFileQueue& Queue;
    const PROTOCOL& Protocol;
    std::string LogFile, ListFile; // empty when the protocol has none
};

} // namespace

void TTransfer::RunExternalProtocol(ExternalMode mode, std::string_view key, TProtocol& protocol)
{
    for (bool more = protocol.First(); more; more = protocol.Next()) {
        // A protocol without batches is passed over when two or more files wait. If none fits,
        // nothing runs.
        if (protocol.Active && EqualsNoCase(protocol.Key, key) && (protocol.Batch || DownloadQueue.Count() < 2))
            return ExternalRun(*this, protocol).Run(mode);
    }
}
