#pragma once

// Whether the files that a pack wrote hold a whole base of their format, which may then take the place of the old
// one. Each is given the contents of the base's files, in the order in which the engine names them.

#include <string>
#include <vector>

// .sqi and .sqd.
bool IsWholeSquishBase(const std::vector<std::string>& files);
// .jdx, .jdt and .jhr.
bool IsWholeJamBase(const std::vector<std::string>& files);
// msgidx, msghdr, msgtoidx, msgtxt and msginfo.
bool IsWholeHudsonBase(const std::vector<std::string>& files);
