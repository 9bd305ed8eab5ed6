/*
 * Backs the tests with files written and read whole, fields picked out of raw records, work forked
 * into processes, and a file size limit that lasts for a scope.
 */
#include "tests/support/fixtures.h"

#include <sys/wait.h>
#include <unistd.h>

void PutFile(std::string_view path, std::string_view contents)
{
    ASSERT_TRUE(BuildPath(DirectoryOf(path)) && File(path, OpenMode::Truncate).Write(contents)) << path;
}

std::string Contents(std::string_view path)
{
    return ReadFile(path).value_or("<missing>");
}

uint32_t NumberAt(std::string_view bytes, size_t offset, size_t size)
{
    uint32_t number = 0;
    // Runs from the last byte down, so the lowest byte comes first in the record: 34 12 gives
    // 0x1234.
    while (size-- > 0)
        number = number << 8 | static_cast<uint8_t>(bytes.at(offset + size));
    return number;
}

std::string TextAt(std::string_view bytes, size_t offset)
{
    return std::string(bytes.substr(offset, bytes.find('\0', offset) - offset));
}

bool InProcesses(int count, const std::function<bool(int)>& work)
{
    std::vector<pid_t> children;
    for (int number = 0; number < count; ++number) {
        children.push_back(fork());
        // _exit keeps the child from running the rest of the test or the parent's exit handlers.
        if (children.back() == 0)
            _exit(work(number) ? 0 : 1);
    }
    bool succeeded = true;
    for (const pid_t child : children) {
        int status = -1;
        // &= does not short-circuit, so each forked child is reaped even after a failure.
        succeeded &= child > 0 && waitpid(child, &status, 0) == child && status == 0;
    }
    return succeeded;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &Before);
    // The hard limit stays, so the destructor can raise the soft one again.
    const rlimit limit{bytes, Before.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &Before);
}

void MemoryLog::WriteMessage(std::string_view message)
{
    TLog::WriteMessage(message);
    Text += MessageText + "\n";
}
