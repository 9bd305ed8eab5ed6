#pragma once

// What an external program learns about the call: through the macros of its command line, and from a drop file.

#include "records/support/command.h"

#include <optional>

class TEmbedded;

struct DropFile {
    std::string Path, Contents;
};

struct DoorCommand {
    ShellCommand Command;
    std::optional<DropFile> Drop;
};

// Expands these macros; the letter after a '*' may have either case. The caller's name and city reach the
// program as literal text.
//
//     %k *N      line number            %K         line number in hexadecimal
//     %P %p *P   port number            %W %b *B   port speed            %L  both, as "-p2 -b19200"
//     %T         seconds left           %t *T      minutes left
//     %Z         name in capitals       %c         city
//     *C         $COMSPEC               %U         an underscore         %% and **  the character itself
//     *DD *DF    write door.sys, or door2.sys on line 2
//     *DI *DJ    write dorinfo1.def, or dorinfo2.def on line 2
DoorCommand ExpandDoorCommand(std::string_view line, const TEmbedded& call);
