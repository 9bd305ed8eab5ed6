#pragma once

#include "bbs/context.h"
#include "msgbase/message_text.h"
#include "records/support/coded_text.h"

// A text that a caller writes, and the line editor that works on it: numbered entry with word wrap, and the
// commands that name a line by its number. An editor object serves one text.
class TEditor : protected BbsContext {
public:
    // The width is that of the screen; a line takes ten characters less.
    TEditor(const BbsContext& context, size_t width);
    virtual ~TEditor() = default;

    // These three are true when entry ended with /OK, and false for /SAVE and when the call is over.
    // Behind the current line:
    bool InputText();
    // Behind the last line:
    bool AppendText();
    // Behind a line that the caller chooses; also false when none was chosen:
    bool InsertLines();

    void ChangeText();
    void DeleteLine();
    void RetypeLine();
    void ListText() { ListLines(Text); }
    void Clear() { Text.Clear(); }

    TextLines Text;

protected:
    virtual void Save() = 0;

    // Invites the caller to type a "message" or a "comment". True when a menu is to follow; otherwise the text
    // has been saved.
    bool TypeText(std::string_view what);
    // Saves unless entry ended with /OK, and passes that on.
    bool SaveUnless(bool endedWithOk);
    void ListLines(const TextLines& lines);

private:
    std::string GetString();
    void CarryLastWord(std::string& line);
    void PrintRuler();
    bool ContinueEntry();
    bool ChooseLine(const CodedText& question, size_t answerLength);
    void PrintCurrentLine(const CodedText& title);

    const size_t LineLength;
    std::string Carry; // the word that did not fit on the line before
};
