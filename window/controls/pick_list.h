#pragma once

// Choosing a string or a file from a scrolling list, in as many columns as fit a window of its own.

#include "window/window.h"

#include <optional>
#include <span>
#include <vector>

// As a frame's right column: as narrow as the longest string allows.
constexpr int FitToList = -1;
constexpr int NothingPicked = -1;

// Returns the index that was chosen, or NothingPicked: after Esc, for an empty list, or when the window is
// narrower than the longest string. `open` runs once the window is open.
int wpickstr(Rect frame, BoxType type, TextAttribute boxAttribute, TextAttribute windowAttribute,
             TextAttribute barAttribute, std::span<const std::string> strings, int initial = 0,
             const WindowHook& open = {});

// One line a row, in a list without a box that fills `frame`: each line is padded or cut to its width, so that
// none is centred or set beside another, and none is too wide to show. With no line it waits for a key instead.
std::optional<size_t> PickPaddedLine(Rect frame, TextAttribute colour, TextAttribute bar,
                                     std::vector<std::string> lines, size_t initial = 0);

// Lists the subdirectories and the matching files for a pattern such as "menus/*.mnu", and lets the user walk
// from there. Returns the full path of the chosen file. With `title`, the border shows where the user is.
std::optional<std::string> wpickfile(Rect frame, BoxType type, TextAttribute boxAttribute,
                                     TextAttribute windowAttribute, TextAttribute barAttribute, bool title,
                                     std::string_view pattern, const WindowHook& open = {});
