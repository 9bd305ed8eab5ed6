/*
 * Prints the lines and asks the questions that the file commands share, with wording from the
 * caller's language. The texts are format strings, so the order and types of the arguments here
 * must agree with each language's text.
 */
#include "bbs/files/file_texts.h"

#include "bbs/files/sending.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/users/user_base.h"

void PrintFileLine(const BbsContext& context, const FileEntry& file)
{
    const TextId line =
        context.User.FileTag.Check(file.Name, file.Area) ? TextId::FileListTagged : TextId::FileListNormal;
    const FILEDATE& date = file.UploadDate;
    context.Embedded.BufferedPrintf(context.Language.Text(line), file.Name, Kilobytes(file.Size), date.Day, date.Month,
                                    date.Year % 100, file.Headline());
}

void PrintTagRow(const BbsContext& context, const FILETAG& tag)
{
    const TransferTime time(context, tag.Size);
    context.Embedded.BufferedPrintf(context.Language.Text(TextId::FileTaggedList), tag.Number, tag.Name, tag.Library,
                                    time.Minutes(), time.Seconds(), tag.Size);
}

void PrintTagTotal(const BbsContext& context)
{
    const uint64_t bytes = context.User.FileTag.TotalBytes();
    // Worked out from the sum, not from the rows, which each drop a fraction. At 240 bytes a
    // second two files of 360 bytes show 1 second each, but 3 together.
    const TransferTime time(context, bytes);
    context.Embedded.Printf(context.Language.Text(TextId::FileTaggedTotal), bytes, time.Minutes(), time.Seconds());
}

bool AskForFiles(const BbsContext& context, const TFileCatalog& catalog, const NamePrompt& prompt, TFileTag& tags)
{
    constexpr size_t MaxLineLength = 63;
    TEmbedded& terminal = context.Embedded;
    // The number that the next tag will get.
    terminal.BufferedPrintf(context.Language.Text(prompt.Question), tags.Count() + 1);
    const std::string line = AskText(context, {}, MaxLineLength, prompt.InPlace ? unsigned{InputNoNewLine} : 0);

    const auto names = SplitWords(line);
    for (const std::string_view& name : names) {
        // Compares addresses, so the loop must go by reference. The pause lets the caller read one
        // answer before the next covers it.
        if (prompt.InPlace && &name != &names.front())
            Pause(OneSecond);
        if (const auto file = catalog.Find(name, prompt.Range)) {
            tags.Add(catalog.TagFor(*file));
            const TransferTime time(context, file->Size);
            // After Add, tags.Number is used as the number of the new tag, so this must follow at
            // once.
            terminal.Printf(context.Language.Text(prompt.Confirmation), tags.Number, file->Name, time.Minutes(),
                            time.Seconds(), file->Size);
        } else {
            terminal.Printf(context.Language.Text(prompt.NotFound), name);
        }
    }
    // Names that were not found count as an answer too; only an empty line gives false.
    return !line.empty();
}
