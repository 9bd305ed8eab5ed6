#pragma once

// The time of a file's last change to the nanosecond, for the formats that have no counter to show one.

#include <cstdint>
#include <string>

// 0 when there is no such file or directory.
int64_t ChangeTimeOf(const std::string& path);
// Sets it to this very moment. The system's own stamps are coarse, and two changes can get the same one.
void StampChange(const std::string& path);
