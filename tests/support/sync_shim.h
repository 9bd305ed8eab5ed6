#pragma once

// What the shims that stand in for fsync and fdatasync share: which files they act on, and the two functions,
// which sync_shim.cpp defines over the shim's own.

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

// Whether the descriptor's file lies under the directory that the environment variable names, or is that directory.
inline bool IsUnderDirectoryOf(const char* variable, int descriptor)
{
    const char* setting = getenv(variable);
    if (!setting || !*setting)
        return false;
    std::string_view directory(setting);
    while (directory.size() > 1 && directory.ends_with('/'))
        directory.remove_suffix(1);

    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0)
        return false;
    const std::string_view path(target, static_cast<size_t>(length));
    return path.starts_with(directory) && (path.size() == directory.size() || path[directory.size()] == '/');
}

// Each shim's own: what fsync and fdatasync do, given the system call that they stand for. Hidden, so that it
// stands in for nothing in the program that loads the shim.
[[gnu::visibility("hidden")]] int ShimmedSync(long call, int descriptor);
