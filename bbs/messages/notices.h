#pragma once

// What a caller is told in more than one place.

#include "bbs/terminal/colors.h"

constexpr char CannotReadText[] = IN_LIGHT_MAGENTA "Sorry, you can't read that message.\n" LINGER;
constexpr char NotAvailableText[] = "\n" IN_WHITE "That message isn't available.\n";
