#pragma once

// The operator's console. A daemon has none, and never starts the terminal.

// False, after saying so, when TERM names no terminal that is known.
bool StartTerminal();
// Draws the frame, inside which each pane is filled by its owner.
void DisplayScreen();
