#pragma once

#include "bbs/editors/editor.h"

struct FileEntry;

// Has a caller type the description of a file, which saving adds to the target's.
//
//     TCommentEditor editor(context, file, 60);
//     if (editor.Write())
//         editor.Menu();
class TCommentEditor : public TEditor {
public:
    TCommentEditor(const BbsContext& context, FileEntry& target, size_t width) : TEditor(context, width), Target(target)
    {
    }

    // True when the menu is to follow; otherwise the text has been saved.
    bool Write();
    void Menu();

private:
    // False when the menu is over.
    bool ObeyMenuKey(char key);
    bool ThrowAway();
    void Save() override;

    FileEntry& Target;
};
