#pragma once

// The terminal under the screen and the keyboard, and the only user of ncurses. Until it is started,
// nothing here has any effect.

#include "window/screen/screen.h"

#include <optional>

using ScreenCells = std::array<std::array<Cell, ScreenColumns>, ScreenRows>;

namespace Terminal {

bool Start();
void Stop();
// Between these two the terminal is another program's. It is set up again by the next Show.
void Lend();
void Reclaim();

// Sends the cells that differ from those shown last.
void Show(const ScreenCells& cells, ScreenPoint cursor);

// A typed byte, without waiting.
std::optional<char> ReadByte();
// Where bytes come from; -1 when none can come.
int Input();

bool Lost();
// Safe in a signal handler.
void Abandon();

} // namespace Terminal
