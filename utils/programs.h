#pragma once

// The three maintenance programs. Each takes the words of its command line and returns its exit status.

#include "utils/utility.h"

// Counts, purges, packs and links the message bases.
int RunVmbase(const Words& words);
// Keeps the file base in line with the download directories and their files.bbs lists.
int RunVfile(const Words& words);
// Purges and packs the user base of the current directory.
int RunVuser(const Words& words);
