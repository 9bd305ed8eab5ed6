#pragma once

#include "records/support/file.h"

#include <map>
#include <vector>

// Where a packet is put together, or an archive of replies is taken apart. It goes with all that it holds.
class PacketDirectory {
public:
    explicit PacketDirectory(std::string path) : Directory(std::move(path)) {}
    ~PacketDirectory();
    PacketDirectory(const PacketDirectory&) = delete;
    PacketDirectory& operator=(const PacketDirectory&) = delete;

    const std::string& Path() const { return Directory; }
    std::string PathOf(std::string_view name) const;

    // Makes the directory, with nothing in it.
    [[nodiscard]] bool Clear();

    // Adds to a file, which is created when missing and stays open until CloseFiles.
    void Append(const std::string& name, std::string_view bytes);
    void CloseFiles() { Open.clear(); }
    // For those who write into the directory by other means.
    void NoteFailure() { Failed = true; }
    // Whether every write since Clear has succeeded.
    bool IsWhole() const { return !Failed; }

    // An archive may hold links to anything, so only regular files that lie directly in the directory count.
    std::vector<std::string> FileNames() const;
    // The contents of such a file, whatever the case of its name. The file is gone afterwards.
    std::optional<std::string> Take(std::string_view name);

private:
    std::string Directory;
    std::map<std::string, File> Open;
    bool Failed = false;
};
