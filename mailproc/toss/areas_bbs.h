#pragma once

// AREAS.BBS, the area list that other tossers share. After a title line, each line holds a base, an echo
// tag and the links. The base is "!path" (JAM), "$path" (Squish), "=path" (AdeptXBBS), the number of a
// Hudson board, or a *.MSG directory.

#include "records/areas/message_areas.h"

class TConfig;

struct AreasBbsEntry {
    MESSAGE Area; // its base and its tag, and no key
    std::string Links;
    std::string Line; // as it stands in the file
};

// The base and the tag, as they stand before the links. An area that stores nothing has no base there.
std::string AreasBbsLineHead(const MESSAGE& area);

std::vector<AreasBbsEntry> ParseAreasBbs(std::string_view text, std::string_view hudsonPath);
// Empty when the configuration does not use the file, or it cannot be read.
std::vector<AreasBbsEntry> ReadAreasBbs(const TConfig& config);
