/*
 * Gives each fuzz input a fresh working directory and a test clock, and supplies helpers to split
 * an input and write files. The FuzzRun constructor empties and enters one scratch directory for
 * the process, and the destructor returns to the starting directory.
 */
#include "tests/fuzz/fuzz_support.h"

#include "records/support/file.h"
#include "records/support/path.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const std::filesystem::path& Scratch()
{
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "Fuzz.XXXXXX").string();
        // mkdtemp replaces the X's in pattern itself, so the path is built from it only
        // afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return path;
}

// Taken during static initialization, before a FuzzRun in a target changes the directory.
const std::filesystem::path Start = std::filesystem::current_path();

} // namespace

FuzzRun::FuzzRun() : Clock(868017600)
{
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(), ignored);
    std::filesystem::create_directories(Scratch());
    std::filesystem::current_path(Scratch());
}

FuzzRun::~FuzzRun()
{
    std::filesystem::current_path(Start);
}

std::vector<std::string_view> Pieces(std::string_view input, size_t count)
{
    constexpr std::string_view Separator = "\n=====\n";
    std::vector<std::string_view> pieces;
    // Splits at most count - 1 times, so the last piece keeps any further separators. The pieces
    // are views into the input.
    while (pieces.size() + 1 < count) {
        const size_t end = input.find(Separator);
        if (end == std::string_view::npos)
            break;
        pieces.push_back(input.substr(0, end));
        input.remove_prefix(end + Separator.size());
    }
    pieces.push_back(input);
    // Fills up with empty pieces, so callers may index up to count - 1 whatever the input holds.
    pieces.resize(count);
    return pieces;
}

void PutFile(std::string_view path, std::string_view contents)
{
    if (!DirectoryOf(path).empty())
        BuildPath(DirectoryOf(path));
    File file(path, OpenMode::Truncate);
    if (!file.Write(contents))
        std::abort();
}
