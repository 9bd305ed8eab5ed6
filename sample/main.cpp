// make-board DIRECTORY: writes a working board, without any account or password, into an empty directory.

#include "records/support/path.h"
#include "records/support/signals.h"
#include "sample/sample.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr bool (*Writers[])(const TConfig&) = {
    WriteConfiguration, WriteLimitClasses, WriteCompressors,   WriteEvents,
    WriteMessageAreas,  WriteFileAreas,    WriteEmbeddedFiles,
};

int Fail(const char* directory, const char* reason)
{
    std::fprintf(stderr, "make-board: %s %s\n", directory, reason);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreWriteSignals();
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::fputs("Usage: make-board DIRECTORY\n", stderr);
        return 2;
    }
    const char* directory = argv[1];
    // One that cannot be listed would pass for empty.
    if (!BuildPath(directory) || chdir(directory) != 0 || access(".", R_OK | W_OK) != 0)
        return Fail(directory, "is not a directory that can be used");
    if (!ListDirectory(".").empty())
        return Fail(directory, "is not empty");

    const TConfig config = SampleConfiguration();
    if (std::ranges::all_of(Writers, [&](const auto write) { return write(config); }))
        return 0;

    // Half a board would be taken for a whole one.
    for (const std::string& name : ListDirectory("."))
        RemoveTree(name);
    return Fail(directory, "could not be written");
}
