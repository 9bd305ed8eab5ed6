#pragma once

// The key queue, and the terminal's keyboard behind it. Every look at the keyboard first brings the
// terminal up to date, so what was drawn is seen before a key is awaited.

#include "records/support/clock.h"
#include "window/keyboard/keys.h"

// Moves one typed key into the queue, if there is one.
bool kbhit();
// Whether a key is queued or has been typed.
bool kbmhit();
// Appends a key to the queue.
void kbput(KeyCode key);

// Waits for the next key. A key that is typed meanwhile and is a menu item's hot key runs that item instead.
// When no key can come any more, because the terminal is lost or was never started, the answer is Esc, which
// backs out of every form, menu and list. A loop that Esc does not end must ask TerminalLost().
KeyCode getxch();
// The same, without regard to hot keys.
KeyCode NextKey();

// Sleeps until a key comes, the descriptor `line` can be read or hangs up, a signal is caught or the deadline
// passes. Returns whether a key waits or the terminal is lost. Without a terminal it sleeps on the line alone.
bool WaitForKey(Deadline deadline, int line = -1);
// For a loop that does its own sleeping, once `kbmhit` has said no. It is -1 when no key can come.
int KeyboardDescriptor();

// Whether the terminal has hung up or been abandoned. The program should then wind up.
bool TerminalLost();
// Treats the terminal as lost from now on. A signal handler may call this to get out of any open dialog.
void AbandonTerminal();
