/*
 * Puts an arrived file into its area: copies it to the download directory, deletes the file that
 * it replaces and renews the entries in the file base. ImportTic calls the three steps in that
 * order, and stops before the deletion if the copy fails. The copy leaves the inbound file in
 * place, so a later pass can repeat the steps.
 */
#include "mailproc/tic/arrival.h"
#include "records/files/file_base.h"
#include "records/support/clock.h"

bool TTicProcessor::CopyToArea(const Arrival& arrival)
{
    if (arrival.FileData.DownloadPath.empty()) {
        Log.Write("!File area %s has no directory", arrival.FileData.Key);
        return false;
    }
    Log.Write(" Moving %s to %s", arrival.InboundPath, arrival.FiledPath());
    if (CopyFile(arrival.InboundPath, arrival.FiledPath(), PrivateFile))
        return true;
    Log.Write("!Unable to write %s", arrival.FiledPath());
    return false;
}

void TTicProcessor::DeleteReplaced(const Arrival& arrival)
{
    const std::string_view replaced = arrival.ReplacedFile();
    if (replaced.empty())
        return;
    // A file that came with a TIC was filed in lower case, however its sender spells it.
    std::string path = JoinPath(arrival.FileData.DownloadPath, replaced);
    if (!Exists(path))
        path = LowerFileName(path);
    if (!Exists(path))
        Log.Write("*%s doesn't exist", path);
    else
        Log.Write(RemoveFile(path) ? "*Replaces: %s" : "!Unable to delete %s", path);
}

bool TTicProcessor::EnterInFileBase(Arrival& arrival)
{
    FileEntry entry;
    // CheckCrc may have moved InboundPath to a spare name, so the status comes from that path but
    // the name from the TIC.
    entry.SetFile(arrival.File, arrival.FiledPath(), StatusOf(arrival.InboundPath).value_or(FileStatus{}));
    entry.Area = arrival.FileData.Key;
    entry.UploadDate = FILEDATE::FromTime(Now());
    entry.Uploader = "TIC Processor";
    for (const std::string& line : arrival.Desc)
        entry.Description.Add(line);

    TFileBase base(Cfg.SystemDirectory(), arrival.FileData.Key);
    int dropped = 0;
    // An entry of the same name goes too, so a TIC that is tried again leaves no second entry.
    // Such a repeat drops one and adds one, and the count changes by 0; if a replaced file's entry
    // was found as well, it changes by -1.
    for (const std::string_view name : {arrival.ReplacedFile(), std::string_view(arrival.File)})
        dropped += !name.empty() && base.Read(name) && base.Delete();
    const bool added = base.Add(std::move(entry));
    if (!added)
        Log.Write("|Unable to enter %s in the file base", arrival.File);
    if (!arrival.FileData.CountFiles(added - dropped))
        Log.Write("|Unable to count the files of %s", arrival.Area);
    return added;
}
