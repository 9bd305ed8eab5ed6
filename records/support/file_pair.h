#pragma once

#include "records/support/file.h"

#include <functional>

// A data file NAME.dat and the index NAME.idx that points into it. They are created on demand, locked as one and
// replaced as one: whatever other processes do, and wherever one of them is killed, the two open files belong
// together.
class FilePair {
public:
    // Without a name, nothing ever opens.
    explicit FilePair(std::string_view name = {}) : Name(name) {}

    // Opens the files, or moves on to the ones that have replaced them.
    bool Refresh();
    // The same, and keeps other processes from writing.
    FileLock Lock();

    // Replaces both files by what `fill` writes. When that fails, both stay as they were.
    [[nodiscard]] bool Rewrite(const std::function<bool(File& data, File& index)>& fill);

    File Data, Index;

private:
    bool SettleStagedFiles() const;
    std::string Staged(std::string_view extension, std::string_view stagedExtension) const;

    std::string Name;
};
