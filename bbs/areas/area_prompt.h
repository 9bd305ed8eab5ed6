#pragma once

// The prompts at which a caller chooses an area. They return the key of an area that the caller may read, and
// open nothing. A menu item's argument, if there is one, serves as the first answer.

#include "bbs/areas/area_listing.h"

// For message areas and file areas alike: a key, "[" or "]" for a neighbour, the help key for the list, or
// a word to look for.
std::optional<std::string> AskArea(const BbsContext& context, TAreaListing& areas, std::string_view argument);

// Lists only the message areas that have new messages, but takes the key of any.
std::optional<std::string> AskNewArea(const BbsContext& context, std::string_view currentKey,
                                      std::string_view argument);
