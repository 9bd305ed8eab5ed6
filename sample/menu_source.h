#pragma once

#include "records/caller/menu.h"

// Lays out one of the sample menus. Each line of the source is a word and its fields, which '|' separates:
//
//     title    NAME | PROMPT           the bar on top, and the name in the prompt
//     live                             drawn anew after every command, not only on entry and on request
//     line     TEXT                    a line of its own; '^' switches the highlight on and off
//     section  NAME                    a rule with a heading
//     item     KEY | LABEL | COMMAND ARGUMENT | SWITCH
//                                      a choice, three to a row; SWITCH is the display code of a Yes or No
//     then     COMMAND                 a second command for the item before
//     level    LEVEL                   the item before is for this level and above
//     digits   COMMAND                 a command that is chosen by typing a number
//
// Commands go by the numbers that the menu editor shows, and a line that begins with '#' is a comment. In every
// menu, '?' and Enter draw it again. Nothing comes back for a source with a mistake in it.
std::optional<TMenu> CompileMenu(std::string_view name, std::string_view source);
