#pragma once

// What the shims that stand in for fsync and fdatasync share: which files they act on.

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
