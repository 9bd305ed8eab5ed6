#pragma once

// Questions and lines that several commands of the file libraries have in common.

#include "bbs/files/catalog.h"
#include "bbs/terminal/ask_text.h"
#include "records/caller/text_id.h"

constexpr size_t MaxFileNameLength = decltype(FILETAG::Name)::MaxLength;

// A file's line in a list, which shows whether the caller has tagged it.
void PrintFileLine(const BbsContext& context, const FileEntry& file);

// The rows and the foot of the table of tagged files.
void PrintTagRow(const BbsContext& context, const FILETAG& tag);
void PrintTagTotal(const BbsContext& context);

// One of the prompts at which a caller names files, several to a line.
struct NamePrompt {
    TextId Question, Confirmation, NotFound;
    LibraryRange Range = LibraryRange::All;
    // It stands in the place of a list's last line, and its answers overwrite each other.
    bool InPlace = false;
};

// Asks once, and adds the files that exist to `tags`. False when the caller named none.
bool AskForFiles(const BbsContext& context, const TFileCatalog& catalog, const NamePrompt& prompt, TFileTag& tags);
