#pragma once

// Names for new files. Callers type names in any case, so two that differ only in case count as one.

#include "records/support/path.h"

#include <functional>

// Tells the names that are spoken for even when no file has them.
using ReservedNames = std::function<bool(std::string_view name)>;

// `name`, or one like it with the same extension, that nothing in `directory` has and that a tag can hold.
std::string FreeFileName(std::string_view directory, std::string_view name, const ReservedNames& isReserved = {});

// Moves a file into `directory` under its FreeFileName, and returns the new path. It never replaces a file.
std::optional<std::string> MoveToFreeName(std::string_view path, std::string_view directory, std::string_view name,
                                          const ReservedNames& isReserved = {});
