/*
 * Finds a description inside an archive by unpacking one named file into a fresh directory and
 * splitting its text into lines. DescriptionInArchive goes on only if CheckArc accepts the
 * archive, then has UnpackDescription try each spelling, which reads through ReadDescriptionIn and
 * removes the directory again.
 */
#include "utils/archive_description.h"

#include "records/config/packer.h"
#include "records/support/text.h"

#include <cstdlib>

namespace {

// Archivers match names by case.
constexpr std::string_view DescriptionNames[] = {"FILE_ID.DIZ", "file_id.diz"};
constexpr size_t MaxDescriptionSize = UINT16_MAX;

std::optional<std::string> ReadDescriptionIn(std::string_view directory)
{
    for (const std::string& name : ListDirectory(directory)) {
        const std::string path = JoinPath(directory, name);
        if (EqualsNoCase(name, DescriptionNames[0]) && IsRegularFile(path, Links::DoNotFollow))
            return File(path, OpenMode::Read).ReadAt(0, MaxDescriptionSize);
    }
    return std::nullopt;
}

std::optional<std::string> UnpackDescription(TPacker& packer, std::string_view archive, std::string_view name)
{
    std::string directory = "vfiletmp.XXXXXX";
    if (!mkdtemp(directory.data()))
        return std::nullopt;
    // The text must be read before RemoveTree, which runs whether or not unpacking worked.
    auto text = packer.DoUnpack(archive, directory, name) ? ReadDescriptionIn(directory) : std::nullopt;
    RemoveTree(directory);
    return text;
}

} // namespace

TCollection<std::string> DescriptionInArchive(TPacker& packer, std::string_view archive)
{
    TCollection<std::string> lines;
    if (!packer.CheckArc(archive))
        return lines;
    // A command that names no files would unpack them all.
    const std::string command = packer.UnpackCmd.Str();
    // This changes the caller's packer, not a copy.
    if (command.find("%3") == std::string::npos && command.find("%f") == std::string::npos)
        packer.UnpackCmd = command + " %3";

    for (const std::string_view name : DescriptionNames) {
        // An empty file still yields a text, so it ends the search too.
        if (const auto text = UnpackDescription(packer, archive, name)) {
            for (const std::string_view line : SplitLines(*text))
                lines.Add(line);
            break;
        }
    }
    return lines;
}
