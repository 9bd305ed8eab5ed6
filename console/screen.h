#pragma once

// The operator's console. A daemon has none, and never starts the terminal.

// Draws the frame, inside which each pane is filled by its owner.
void DisplayScreen();
