// The caller's list of tagged files.

#include "bbs/files/file_texts.h"
#include "bbs/files/library.h"
#include "bbs/terminal/embedded.h"
#include "records/caller/language.h"
#include "records/users/user_base.h"

void TLibrary::AddTagged()
{
    const NamePrompt prompt{TextId::FileToTag, TextId::FileTagConfirm, TextId::FileNotFound};
    while (AskForFiles(*this, Catalog, prompt, User.FileTag)) {
    }
}

void TLibrary::ListTagged()
{
    User.FileTag.Reindex();
    if (User.FileTag.Count() == 0)
        return Embedded.Printf(Language.Text(TextId::FileNoTagged));

    Embedded.BufferedPrintf(Language.Text(TextId::FileTaggedHeader));
    for (const FILETAG& tag : User.FileTag.Entries())
        PrintTagRow(*this, tag);
    PrintTagTotal(*this);
}

void TLibrary::DeleteTagged()
{
    constexpr size_t MaxAnswerLength = 31;
    TFileTag& tags = User.FileTag;
    tags.Reindex();
    if (tags.Count() == 0)
        return;

    Embedded.BufferedPrintf(Language.Text(TextId::FileToDetag), tags.Count());
    const std::string answer = AskText(*this, {}, MaxAnswerLength);
    if (EqualsNoCase(answer, "A")) {
        for (const FILETAG& tag : tags.Entries())
            Embedded.BufferedPrintf(Language.Text(TextId::FileDetagged), tag.Name);
        DeleteAllTagged();
    } else if (const int64_t number = LeadingNumber(answer);
               number > 0 && number <= UINT16_MAX && tags.Select(number)) {
        tags.Remove();
    }
}

void TLibrary::DeleteAllTagged()
{
    if (User.FileTag.Count() == 0)
        return;
    while (User.FileTag.First())
        User.FileTag.Remove();
    Embedded.Printf(Language.Text(TextId::FileTagEmpty));
}
