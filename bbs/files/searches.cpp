// The commands that select files and list them.

#include "bbs/files/file_lists.h"
#include "bbs/files/file_texts.h"
#include "bbs/files/library.h"
#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/users/user_base.h"

// The one list here that asks nothing first: it takes the current library, sorted by name.
void TLibrary::ListCurrentArea()
{
    ListFiles(*this, Catalog, Catalog.Select(LibraryRange::Current, &TFileBase::SortByName));
}

void TLibrary::ListRecentFiles()
{
    // SortByDate is called without a date here and with one in SearchNewFiles, so a bare member
    // pointer, as for SortByDownload, would not do.
    Search([](TFileBase& base) { base.SortByDate(); });
}

void TLibrary::ListDownloadedFiles()
{
    Search(&TFileBase::SortByDownload);
}

void TLibrary::SearchNewFiles()
{
    // The date of the last call is the limit for what counts as new.
    Search([this](TFileBase& base) { base.SortByDate(User.LastCall); });
}

void TLibrary::SearchFileName()
{
    SearchFor("\n" IN_LIGHT_GREEN "Enter the file name to find, below.\n\n"
              "A * stands for any characters and a ? for just one: " IN_YELLOW "*.ANS" IN_LIGHT_GREEN
              " finds all ANSI\npictures, and " IN_YELLOW "LA*.ZIP" IN_LIGHT_GREEN
              " all ZIP archives whose names begin with LA.\n\n" IN_LIGHT_CYAN "Search file name: ",
              &TFileBase::SearchFile);
}

void TLibrary::SearchKeyword()
{
    SearchFor("\n" IN_LIGHT_CYAN "On the line below, enter your keyword list, ? for help, or RETURN to exit.\n: ",
              &TFileBase::SearchKeyword);
}

void TLibrary::SearchText()
{
    SearchFor("\n" IN_LIGHT_CYAN "Enter the text to search, ? for help, or RETURN to exit.\n: ",
              &TFileBase::SearchText);
}

// Asks for the text first and for the libraries after it, so an empty text ends the command before
// the second question. The member pointer says which of the searches is to run with that text.
void TLibrary::SearchFor(const CodedText& question, void (TFileBase::*search)(std::string_view))
{
    constexpr size_t MaxTextLength = 31;
    // The lambda refers to `text` and to `search`, which is enough because Search has used it up
    // by the time it returns.
    if (const std::string text = AskText(*this, question, MaxTextLength); !text.empty())
        Search([&](TFileBase& base) { (base.*search)(text); });
}

void TLibrary::Search(const FileSelection& selection)
{
    // The selected entries are a temporary that lives until ListFiles returns, which the lists
    // need, as they only refer to them. Without a range nothing is listed.
    if (const auto range = SearchRange())
        ListFiles(*this, Catalog, Catalog.Select(*range, selection));
}

std::optional<LibraryRange> TLibrary::SearchRange()
{
    for (;;) {
        Embedded.Printf("\n" IN_LIGHT_GREEN "Which Libraries would you like included in the list of search?\n\n"
                        "  " IN_LIGHT_CYAN "C " IN_YELLOW "... Current Library (%s)\n"
                        "  " IN_LIGHT_CYAN "A " IN_YELLOW "... All Libraries\n\n" IN_LIGHT_CYAN
                        "Select an option, X to exit, or RETURN for the current Library: ",
                        Current.Key);
        const char key = Embedded.InputKey(InputHotKey);
        // The session is tested before key 0 is looked at. A lost caller would otherwise pass for
        // one who pressed RETURN, and a search would start for nobody.
        if (key == 'X' || Embedded.AbortSession())
            return std::nullopt;
        if (key == 'A')
            return LibraryRange::All;
        // RETURN comes as 0 and means the current library. Any other key brings the question back.
        if (key == 'C' || key == 0)
            return LibraryRange::Current;
    }
}
