#pragma once

// File names and directories. Directories are used as they are given, in their own letter case.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one gate between a name from outside and a path: true for a name that can only mean an entry of
// the directory it is joined to (not empty, "." or "..", no separator, no control character).
bool IsPlainFileName(std::string_view name);

// `path` with slashes for its backslashes.
std::string AdjustPath(std::string_view path);
// `name` in `directory`, with one slash between them. An empty directory is the current one.
std::string JoinPath(std::string_view directory, std::string_view name);
// `path` if it is absolute, else `path` below `base`, which is the current directory unless given.
std::string AbsolutePath(std::string_view path, std::string_view base = {});
// What follows the last slash or backslash.
std::string_view FileNameOf(std::string_view path);
// What precedes the file name, with its separator; empty when there is none.
std::string_view DirectoryOf(std::string_view path);
// The file name's last dot and what follows it; empty when there is none.
std::string_view ExtensionOf(std::string_view path);
// `path` with only its file name in lower case.
std::string LowerFileName(std::string_view path);
// The file behind any symbolic links, or `path` itself when there is none. A rename onto a link would
// replace the link, not the file that the operator keeps behind it.
std::string FollowLinks(std::string_view path);

struct FileStatus {
    uint64_t Size = 0;
    time_t Modified = 0;
    bool IsRegular = false;
    bool IsDirectory = false;
    uint64_t Inode = 0; // which a rename keeps
};

enum class Links { Follow, DoNotFollow };

std::optional<FileStatus> StatusOf(std::string_view path, Links links = Links::Follow);
// Whether the name is taken, even by a link that leads nowhere.
bool Exists(std::string_view path);
bool IsRegularFile(std::string_view path, Links links = Links::Follow);
bool IsDirectory(std::string_view path);

// The names in a directory, sorted, without "." and "..". Empty when it cannot be read.
std::vector<std::string> ListDirectory(std::string_view directory);
// The path of the entry that has this name, in this or else in any case. Nothing for a name that is not plain.
std::optional<std::string> FindInDirectory(std::string_view directory, std::string_view name);

// Creates every directory along `path`. False when the last one does not exist afterwards.
bool BuildPath(std::string_view path);
// BuildPath, and then deletes the files in the last directory.
bool BuildEmptyPath(std::string_view path);

// True when the file is gone afterwards, also when it never existed.
bool RemoveFile(std::string_view path);
// Removes a directory with all that it holds. Links are removed, never followed.
bool RemoveTree(std::string_view path);
// Renames within one file system, replacing whatever has the new name.
[[nodiscard]] bool RenameFile(std::string_view from, std::string_view to);
// Puts the directory's entries on disk, so that a file created or renamed there survives a power cut.
[[nodiscard]] bool SyncDirectory(std::string_view directory);
