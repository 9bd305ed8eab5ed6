#pragma once

// The two lists that vfile writes: files.bbs, which it also reads, and bbslist.txt for callers.

#include "records/areas/file_areas.h"
#include "records/files/file_entry.h"

constexpr std::string_view FilesBbs = "files.bbs";

// How the further lines of a description begin in files.bbs.
struct ListStyle {
    size_t Column = 1; // the number of blanks
    char Symbol = '>';
};

// The files that an area's files.bbs describes and its directory holds.
std::vector<FileEntry> ParseFilesBbs(std::string_view text, const FILES& area);
std::string FilesBbsText(const std::vector<FileEntry>& files, const ListStyle& style);

// An area's section of bbslist.txt; empty when it has no files.
std::string AreaListText(const FILES& area, const std::vector<FileEntry>& files);
