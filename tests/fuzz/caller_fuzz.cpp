// A stranger's keys, from the first prompt to the hang-up, on a copy of the sample board.

#include "bbs/session/bbs.h"
#include "records/config/config.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/memory_channel.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Taken before any input moves the working directory.
const std::string MakeBoard = [] {
    const char* tool = std::getenv("VANDREL_MAKE_BOARD");
    return tool ? std::filesystem::absolute(tool).string() : std::string(MAKE_BOARD);
}();

// The board as the generator writes it, made once.
const std::filesystem::path& SampleBoard()
{
    static const std::filesystem::path board = [] {
        const std::filesystem::path path = std::filesystem::current_path().string() + ".board";
        std::filesystem::remove_all(path);
        const std::string command = "'" + MakeBoard + "' '" + path.string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0)
            std::abort();
        return path;
    }();
    return board;
}

} // namespace

FUZZ_TARGET(input)
{
    const std::filesystem::path& sample = SampleBoard();
    // A child that a door started may end during the copy, which a signal then breaks off.
    std::error_code failed;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::filesystem::remove_all("board", failed);
        std::filesystem::copy(sample, "board", std::filesystem::copy_options::recursive, failed);
        if (!failed)
            break;
    }
    if (failed)
        std::abort();
    std::filesystem::current_path("board");

    TConfig config;
    (void)config.Load();
    NullLog log;
    MemoryChannel line;
    line.Feed(input).HangUp();
    TBbs bbs(config, log, line);
    bbs.LocalMode = true;
    bbs.Run();
}
