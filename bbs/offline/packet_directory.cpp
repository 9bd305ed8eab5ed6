/*
 * Keeps a scratch directory whose files are appended to through handles held open by name, and
 * lists or consumes the plain files found in it. A failed write is remembered until the next
 * Clear, so writers need not check each Append but must ask IsWhole at the end.
 */
#include "bbs/offline/packet_directory.h"

#include "records/support/path.h"
#include "records/support/text.h"

PacketDirectory::~PacketDirectory()
{
    RemoveTree(Directory);
}

std::string PacketDirectory::PathOf(std::string_view name) const
{
    return JoinPath(Directory, name);
}

bool PacketDirectory::Clear()
{
    // Otherwise Append would find the old handles in the map and write to files that are no longer
    // in the directory.
    CloseFiles();
    Failed = !RemoveTree(Directory) || !BuildPath(Directory);
    return !Failed;
}

void PacketDirectory::Append(const std::string& name, std::string_view bytes)
{
    // A new name gets an unopened File here. Empty bytes still create the file, which QWK uses for
    // its index files.
    File& file = Open[name];
    if ((!file && !file.Open(PathOf(name), OpenMode::Append)) || !file.Write(bytes))
        NoteFailure();
}

std::vector<std::string> PacketDirectory::FileNames() const
{
    std::vector<std::string> names = ListDirectory(Directory);
    std::erase_if(names, [&](const std::string& name) {
        return !IsPlainFileName(name) || !IsRegularFile(PathOf(name), Links::DoNotFollow);
    });
    return names;
}

std::optional<std::string> PacketDirectory::Take(std::string_view name)
{
    for (const std::string& found : FileNames()) {
        if (!EqualsNoCase(found, name))
            continue;
        auto contents = ReadFile(PathOf(found));
        RemoveFile(PathOf(found));
        return contents;
    }
    return std::nullopt;
}
