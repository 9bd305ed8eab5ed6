/*
 * Finds names for new files that clash with nothing in a directory, and moves files there under
 * them. A name is tried as it is and then with rising numbers, compared in lower case. The listing
 * alone can't settle a race between two lines, so the move first claims its name by creating the
 * file.
 */
#include "bbs/files/file_names.h"

#include "records/support/file.h"
#include "records/support/text.h"
#include "records/users/file_tags.h"

#include <set>

namespace {

constexpr size_t MaxNameLength = decltype(FILETAG::Name)::MaxLength;
constexpr size_t MaxExtensionLength = 8;

// "report.txt", "report-2.txt", "report-3.txt".
std::string Numbered(std::string_view name, unsigned number)
{
    // A longer ending counts as part of the name, and the number then goes behind it.
    const std::string_view extension = ExtensionOf(name).size() <= MaxExtensionLength ? ExtensionOf(name) : "";
    const std::string ending = (number > 1 ? '-' + std::to_string(number) : "").append(extension);
    name.remove_suffix(extension.size());
    // Only the stem is shortened to fit a tag, so number and extension survive.
    return std::string(name.substr(0, MaxNameLength - ending.size())) + ending;
}

} // namespace

std::string FreeFileName(std::string_view directory, std::string_view name, const ReservedNames& isReserved)
{
    std::set<std::string> taken;
    for (const std::string& entry : ListDirectory(directory))
        taken.insert(strlwr(entry));

    for (unsigned number = 1;; ++number) {
        std::string candidate = Numbered(name, number);
        if (!taken.contains(strlwr(candidate)) && !(isReserved && isReserved(candidate)))
            return candidate;
    }
}

std::optional<std::string> MoveToFreeName(std::string_view path, std::string_view directory, std::string_view name,
                                          const ReservedNames& isReserved)
{
    // Another line may pick the same name at this moment. It belongs to the one that creates it.
    constexpr int MaxTries = 5;
    for (int tries = 0; tries < MaxTries && IsPlainFileName(name); ++tries) {
        std::string target = JoinPath(directory, FreeFileName(directory, name, isReserved));
        // The new, empty file holds the name until the move replaces it. If someone else was
        // first, the next try lists the directory again and passes over that name.
        if (!File(target, OpenMode::CreateNew))
            continue;
        if (MoveFile(path, target))
            return target;
        // Removes the empty file, which would otherwise block the name.
        RemoveFile(target);
        break;
    }
    return std::nullopt;
}
