#pragma once

#include "bbs/files/catalog.h"

// Shows these files line by line or, if the caller likes that, on the whole screen. Either list lets the caller
// tag files, and the second also download them.
void ListFiles(const BbsContext& context, const TFileCatalog& catalog, const FileEntries& files);

// All that is known of one file, with the offer to download or tag it.
void FileDetails(const BbsContext& context, const TFileCatalog& catalog, const FileEntry& file);
