#include "records/areas/echotoss.h"

#include "records/support/file.h"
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

bool TEchotoss::Merge()
{
    const FileLock lock = File(FileName, OpenMode::OpenOrCreate).Lock();
    return lock && Load() && Save();
}

bool TEchotoss::Withdraw() const
{
    const FileLock lock = File(FileName, OpenMode::Read).Lock();
    TEchotoss rest(DirectoryOf(FileName));
    if (!lock || !rest.Load())
        return !Exists(FileName);
    rest.Tags.RemoveIf([&](const std::string& tag) { return Known.contains(strupr(tag)); });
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
