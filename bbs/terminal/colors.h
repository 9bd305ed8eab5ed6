#pragma once

// The colour codes of the display language. They are macros so that they join the literals around them:
//
//     Embedded.Printf("\n" IN_LIGHT_CYAN "From: " IN_YELLOW "%s\n", name);

#define IN_BLUE "\x16\x01\x01"
#define IN_GREEN "\x16\x01\x02"
#define IN_CYAN "\x16\x01\x03"
#define IN_RED "\x16\x01\x04"
#define IN_GREY "\x16\x01\x07"
#define IN_LIGHT_BLUE "\x16\x01\x09"
#define IN_LIGHT_GREEN "\x16\x01\x0a"
#define IN_LIGHT_CYAN "\x16\x01\x0b"
#define IN_LIGHT_RED "\x16\x01\x0c"
#define IN_LIGHT_MAGENTA "\x16\x01\x0d"
#define IN_YELLOW "\x16\x01\x0e"
#define IN_WHITE "\x16\x01\x0f"
#define IN_CYAN_ON_BLUE "\x16\x01\x13"
#define IN_YELLOW_ON_BLUE "\x16\x01\x1e"
#define IN_BLACK_ON_GREY "\x16\x01\x70"

#define CLEAR_TO_END "\x16\x07"
// Time to read a notice: two seconds.
#define LINGER "\x06\x07\x06\x07"
// A horizontal line. Its length is given as one character: RULE("\x16") is 22 columns wide.
#define RULE(length) "\x19\xc4" length
