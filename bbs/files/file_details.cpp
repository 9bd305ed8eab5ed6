/*
 * Shows a single file's facts and description, then asks what to do with it until the caller
 * downloads it, tags it or leaves. The facts are printed first, because the paging of the
 * description starts from the rows they fill. Both choices hand on the tag that the catalog makes
 * of the entry: one to a TDownload that lives for this call, the other to the user's own list.
 */
#include "bbs/files/download.h"
#include "bbs/files/file_lists.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/paged_list.h"
#include "records/users/user_base.h"

#define LABEL IN_LIGHT_GREEN
#define VALUE IN_YELLOW

namespace {

std::string DayOf(const FILEDATE& date)
{
    // Day first, with the year cut to two digits: 5 March 1997 becomes 05/03/97.
    return Format("%02d/%02d/%02d", date.Day, date.Month, date.Year % 100);
}

std::string TimeOf(const FILEDATE& date)
{
    return Format("%02d:%02d", date.Hour, date.Minute);
}

void PrintFacts(const BbsContext& context, const FileEntry& file)
{
    TEmbedded& terminal = context.Embedded;
    terminal.BufferedPrintf("\f" LABEL "   File Name: " VALUE "%-32.32s  " LABEL "       Date: " VALUE "%s\n",
                            file.Name, DayOf(file.FileDate));
    terminal.BufferedPrintf(LABEL "     Library: " VALUE "%-32.32s  " LABEL "       Time: " VALUE "%s\n", file.Area,
                            TimeOf(file.FileDate));
    terminal.BufferedPrintf(LABEL "Size (bytes): " VALUE "%lu\n", file.Size);
    terminal.BufferedPrintf(LABEL " Uploaded by: " VALUE "%-32.32s  " LABEL " Downloaded: " VALUE "%lu " LABEL
                                  "times\n",
                            file.Uploader, file.Downloads);
    terminal.BufferedPrintf(LABEL "              %32.32s        Added: " VALUE "%s %s\n", "", DayOf(file.UploadDate),
                            TimeOf(file.UploadDate));

    terminal.BufferedPrintf("\n" LABEL "Approximate download time: " VALUE);
    if (const uint64_t minutes = TransferTime(context, file.Size).NearestMinute())
        terminal.BufferedPrintf("%ld " LABEL "minutes.\n\n", minutes);
    else
        terminal.BufferedPrintf("< 1 " LABEL "minute.\n\n");
}

void PrintDescription(TEmbedded& terminal, const FileEntry& file)
{
    // Stands for the rows already on the screen, so that the first page ends before they scroll
    // away. A row added to PrintFacts has to be added here too.
    constexpr int LinesAbove = 10;
    if (file.Description.empty())
        return;
    terminal.BufferedPrintf(LABEL "Description:\n" VALUE);
    TPagedList page(terminal, LinesAbove);
    for (const std::string& line : file.Description) {
        terminal.BufferedPrintf("%s\n", line);
        if (!page.CountLine())
            return;
    }
}

} // namespace

void FileDetails(const BbsContext& context, const TFileCatalog& catalog, const FileEntry& file)
{
    PrintFacts(context, file);
    PrintDescription(context.Embedded, file);

    char key;
    // D and T end the loop only when the catalog yields the file's area; without it the question
    // is put again, and X or RETURN is the way out.
    do {
        context.Embedded.Printf("\n" IN_LIGHT_CYAN "(D)ownload now, (T)ag for download later, or e(X)it? ");
        key = context.Embedded.InputKey(InputHotKey);
        if (key == 0 || key == 'X')
            return;
    } while ((key != 'D' && key != 'T') || !catalog.Area(file.Area));

    if (key == 'D')
        TDownload(context, catalog).OfferFile(catalog.TagFor(file));
    else
        context.User.FileTag.Add(catalog.TagFor(file));
}
