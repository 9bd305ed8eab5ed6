#pragma once

#include "records/support/collection.h"

#include <string>

class TPacker;

// The lines of the FILE_ID.DIZ in an archive; none when there is no such archive, file or compressor. The archive
// may be a stranger's, so it is unpacked in a directory of its own, and only a regular file is read.
TCollection<std::string> DescriptionInArchive(TPacker& packer, std::string_view archive);
