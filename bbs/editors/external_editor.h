#pragma once

#include "bbs/context.h"
#include "msgbase/message_text.h"
#include "records/support/file.h"

// The operator's own editor, which is run as a door. It finds the text in "msgtmp" and what the message is
// about in "msginf", both in the working directory. All lines have these names in common, so only one at a
// time can have the editor: the one whose object holds the lock on "msgtmp.lck".
class TExternalEditor : private BbsContext {
public:
    struct Info {
        std::string_view From, To, Subject, Area;
    };

    // Never waits for the lock.
    explicit TExternalEditor(const BbsContext& context);

    // False when none is configured, or another line is using it.
    bool IsAvailable() const { return static_cast<bool>(Claim); }
    // The edited text. Nothing when the editor has left the file as it was, or none that can be read.
    std::optional<TextLines> Run(const Info& info, const TextLines& text);

private:
    void Write(std::string_view name, const TextLines& lines);

    File Claim;
};
