#pragma once

// Which item of a menu the bar goes to. Every move wraps round and passes over unselectable items, and gives
// null when it finds nothing else.

#include "window/controls/menu.h"

#include <span>

enum class BarMove { Left, Right, Up, Down };

BarItem* FirstItem(std::span<BarItem> items);
BarItem* LastItem(std::span<BarItem> items);
BarItem* NeighbourOf(std::span<BarItem> items, const BarItem& from, BarMove move);
// The next item with this hot letter in either case, in the order of definition; `from` itself comes last.
BarItem* NextWithLetter(std::span<BarItem> items, const BarItem& from, char letter);
