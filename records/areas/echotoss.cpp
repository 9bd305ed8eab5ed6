/*
 * Maintains a set of area tags and the text file that lists them, one to a line. Tags keeps their
 * order and spelling for walks and for Save, while Known holds them in upper case to turn away
 * duplicates; Add and Clear change both together. Withdraw and AddArea lock the file and read it
 * anew, so that tags other processes have written stay.
 */
#include "records/areas/echotoss.h"

#include "records/support/file.h"
#include "records/support/format.h"
#include "records/support/path.h"
#include "records/support/text.h"

TEchotoss::TEchotoss(std::string_view directory) : FileName(JoinPath(directory, "echotoss.log")) {}

bool TEchotoss::Load()
{
    const auto text = ReadFile(FileName);
    if (!text)
        return false;
    for (std::string_view line : SplitLines(*text))
        Add(NextWord(line));
    return true;
}

bool TEchotoss::Add(std::string_view tag)
{
    if (tag.empty() || !Known.insert(strupr(tag)).second)
        return false;
    Tags.Add(tag);
    return true;
}

void TEchotoss::Clear()
{
    Tags.Clear();
    Known.clear();
}

bool TEchotoss::First()
{
    return MakeCurrent(Tags.First());
}

bool TEchotoss::Next()
{
    return MakeCurrent(Tags.Next());
}

bool TEchotoss::Save() const
{
    std::string text;
    for (const std::string& tag : Tags)
        text += tag + '\n';
    return ReplaceFile(FileName, text);
}

bool TEchotoss::Withdraw() const
{
    const FileLock lock = File(FileName, OpenMode::Read).Lock();
    TEchotoss rest(DirectoryOf(FileName));
    // No file means nothing to take out, which counts as success; a file that is there but cannot
    // be locked or read is a failure.
    if (!lock || !rest.Load())
        return !Exists(FileName);
    const size_t named = rest.Tags.Elements();
    // With a, b and c in the file and B in the set, a and c are saved.
    rest.Tags.RemoveIf([&](const std::string& tag) { return Known.contains(strupr(tag)); });
    if (rest.Tags.Elements() == named)
        return true;
    return rest.Tags.empty() ? Delete() : rest.Save();
}

bool TEchotoss::Delete() const
{
    return RemoveFile(FileName);
}

bool TEchotoss::MakeCurrent(const std::string* tag)
{
    if (tag)
        Tag = *tag;
    return tag != nullptr;
}

bool TEchotoss::AddArea(std::string_view directory, std::string_view tag)
{
    const std::string path = JoinPath(directory, "echotoss.log");
    File file(path, OpenMode::OpenOrCreate);
    const FileLock lock = file.Lock();
    const auto text = lock ? file.ReadAll() : std::nullopt;
    if (!text)
        return false;
    for (std::string_view line : SplitLines(*text)) {
        if (stricmp(NextWord(line), tag) == 0)
            return true;
    }
    // What a kill cut short is a line of its own, and names no area or one more.
    const std::string line = Format("%s%s\n", !text->empty() && text->back() != '\n' ? "\n" : "", tag);
    // An empty file may have just been created by the open above, so its directory entry must
    // reach the disk too.
    return file.AppendAt(text->size(), line) && file.Sync() && (!text->empty() || SyncDirectory(directory));
}

bool TEchotoss::RemoveArea(std::string_view directory, std::string_view tag)
{
    TEchotoss area(directory);
    area.Add(tag);
    return area.Withdraw();
}
