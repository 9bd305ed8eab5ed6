/*
 * Shows a set of files in one of two ways and lets the caller act on them while he reads.
 * ListFiles picks the way: a full-screen list driven by keys, or plain lines with a question at
 * each page end, where names can be tagged. Both write tags straight into the user's own list, and
 * both print a file through PrintFileLine, so a tag shows as soon as its line is drawn again. The
 * entries stay with the function's caller and are only referred to here.
 */
#include "bbs/files/file_lists.h"

#include "bbs/files/download.h"
#include "bbs/files/file_texts.h"
#include "bbs/terminal/codes.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/listings.h"
#include "bbs/terminal/paged_list.h"
#include "records/caller/language.h"
#include "records/users/user_base.h"

#include <ranges>

namespace {

constexpr int HeaderRows = 2;

CodedText PageHeader(const TLanguage& language)
{
    return CodedText("\f") + language.Text(TextId::FileListHeader);
}

// The full-screen list, with a bar on the name of one file.
class TFileListing : public TListings {
public:
    TFileListing(const BbsContext& context, const TFileCatalog& catalog, const FileEntries& files) :
        TListings(context, HeaderRows + 1), Catalog(catalog), Files(files)
    {
    }

private:
    // Column 1 belongs to the tag mark. The name and its bar therefore take the 12 columns from 2
    // to 13, and the second mark falls in column 14.
    static constexpr unsigned NameColumn = 2, NoticeColumn = 29;

    size_t Begin() override { return Files.size(); }
    void PrintLine(size_t index) override { PrintFileLine(*this, Files[index]); }

    void PrintTitles() override
    {
        Embedded.BufferedPrintf(PageHeader(Language));
        Embedded.BufferedPrintfAt(FooterRow(), 1, Language.Text(TextId::FileListSeparator));
        Embedded.BufferedPrintf(Language.Text(TextId::FileListDescription1));
        Embedded.BufferedPrintf(Language.Text(TextId::FileListDescription2));
    }

    void PrintCursor(unsigned row) override
    {
        // Writes over the name alone, with the same width as RemoveCursor, so that moving the bar
        // leaves nothing of it behind.
        Embedded.PrintfAt(row, NameColumn, IN_BLACK_ON_GREY "%-12.12s" IN_YELLOW, Files[Current].Name);
    }

    void RemoveCursor(unsigned row) override
    {
        Embedded.BufferedPrintfAt(row, NameColumn, IN_YELLOW "%-12.12s" IN_YELLOW, Files[Current].Name);
    }

    void Select() override
    {
        // Its counter may have grown since the list was made.
        const FileEntry& listed = Files[Current];
        // A file that the catalog no longer finds is shown as it was listed. The fresh entry is a
        // temporary, which lives until FileDetails returns.
        FileDetails(*this, Catalog, Catalog.Find(listed.Name, listed.Area).value_or(listed));
        Redraw = true;
    }

    // Turns the tag on or off and repaints only the notice and this one line, so Redraw stays
    // untouched.
    void Tag() override
    {
        const FileEntry& file = Files[Current];
        const bool wasTagged = User.FileTag.Check(file.Name, file.Area);
        // Remove is given no name and relies on the Check just above, so no other call on the tag
        // list may come between the two.
        if (wasTagged)
            User.FileTag.Remove();
        else
            User.FileTag.Add(Catalog.TagFor(file));

        Embedded.MoveCursor(1, NoticeColumn);
        if (const size_t count = User.FileTag.Count())
            Embedded.BufferedPrintf(" " IN_LIGHT_CYAN "CTRL-T " IN_YELLOW "downloads tagged files (%d tagged).", count);
        // Wipes what is left of a longer notice, or the whole of it once the last tag is gone.
        Embedded.ClrEol();
        // Asks the list again instead of turning wasTagged round, so the mark shows what the list
        // really holds.
        const char* mark = User.FileTag.Check(file.Name, file.Area) ? "*" : " ";
        Embedded.BufferedPrintfAt(CursorRow(), 1, IN_YELLOW "%s%-12.12s%s", mark, file.Name, mark);
        // The line above has painted over the bar, so it is drawn again last.
        PrintCursor(CursorRow());
    }

    void OtherKey(char key) override
    {
        if (key == Ctrl('D')) {
            Embedded.BufferedPrintf("\f\n");
            PrintLine(Current);
            TDownload(*this, Catalog).OfferFile(Catalog.TagFor(Files[Current]));
            // The download has written over the list. Sent files may also have lost their tags, so
            // their marks must be printed anew.
            Redraw = true;
        } else if (key == Ctrl('T') && User.FileTag.Count() != 0) {
            Embedded.BufferedPrintf("\f\n");
            TDownload(*this, Catalog).SendTagged();
            Redraw = true;
        }
    }

    const TFileCatalog& Catalog;
    // Not a copy: the entries must outlive Run, and their order must not change, since Current is
    // an index into them.
    const FileEntries& Files;
};

void TagListed(const BbsContext& context, const TFileCatalog& catalog)
{
    const NamePrompt prompt{TextId::FileTagListed, TextId::FileListTagConfirm, TextId::FileListNotFound,
                            LibraryRange::All, true};
    AskForFiles(context, catalog, prompt, context.User.FileTag);
}

void ListLineByLine(const BbsContext& context, const TFileCatalog& catalog, const FileEntries& files)
{
    TEmbedded& terminal = context.Embedded;
    const TLanguage& language = context.Language;
    // The pager keeps to this prompt by its address, so it is declared first and thus destroyed
    // last.
    const PagingPrompt prompt{language.Text(TextId::FileListMoreQuestion),
                              language.Text(TextId::FileListDeleteMoreQuestion), language.Text(TextId::FileListTagKey),
                              [&] { TagListed(context, catalog); }};
    TPagedList page(terminal, HeaderRows, &prompt);
    page.RepeatHeader(PageHeader(language), HeaderRows);

    terminal.BufferedPrintf(PageHeader(language));
    for (const FileEntry& file : files) {
        PrintFileLine(context, file);
        // The first description line is left out, because the file's own line already carries the
        // headline. An empty description simply yields nothing here.
        for (const std::string& line : file.Description | std::views::drop(1)) {
            // Each call counts the row printed before it, and the call after this loop counts the
            // last one. A file with three description lines prints 3 rows and makes 3 calls.
            if (!page.CountLine())
                return;
            terminal.BufferedPrintf(language.Text(TextId::FileListComment), line);
        }
        if (!page.CountLine())
            return;
    }
    // The last page gets its question too, since that is where files are tagged.
    if (page.Count() > HeaderRows + 1)
        terminal.MoreQuestion(TEmbedded::PageLength, &prompt);
}

} // namespace

void ListFiles(const BbsContext& context, const TFileCatalog& catalog, const FileEntries& files)
{
    if (files.empty())
        context.Embedded.BufferedPrintf(context.Language.Text(TextId::FileListNoFilesFound));
    else if (UsesFullScreenLists(context))
        TFileListing(context, catalog, files).Run();
    else
        ListLineByLine(context, catalog, files);
    // Reached on every way out, also when the caller stops a list early, so that no buffered
    // output is left waiting.
    context.Embedded.UnbufferBytes();
}
