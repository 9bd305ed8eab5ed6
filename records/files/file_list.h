#pragma once

// The plain-text lists that describe the files of a directory, such as files.bbs:
//
//     GAME.ZIP (12) The first line of its description
//      >and a further one

#include "records/files/file_entry.h"

#include <functional>

// Gives the text of a line that continues a description, and nothing for any other line.
using ContinuationRule = std::function<std::optional<std::string_view>(std::string_view line)>;

// The files that a list names and `directory` holds, as entries for the area. A name is tried as it is written
// and then in lower case. One that leads out of the directory, or that the file base could not keep whole, is
// passed over.
std::vector<FileEntry> ParseFileList(std::string_view list, std::string_view directory, std::string_view area,
                                     const ContinuationRule& continuation);

// An entry, without a description, for a regular file that the operator has put into a directory.
std::optional<FileEntry> DescribeLocalFile(std::string_view directory, std::string_view name, std::string_view area);
