#pragma once

#include "bbs/editors/editor.h"
#include "bbs/messages/header_text.h"

#include <optional>

// What the editors of public messages and of private mail have in common: the header, quoting, the choice
// between the line, the full-screen and the external editor, and the menu that follows line entry.
//
// A message to be quoted is named by its number and read afresh, and only if the caller may read it. What the
// base has loaded afterwards is not defined.
class TLetterEditor : public TEditor {
public:
    static constexpr size_t MaxNameLength = 35, MaxSubjectLength = 71;

    // To be run when Write, Reply or Modify has returned true.
    void Menu();
    // Goes on with the text of a stored message in the line editor, and saves it as a new one.
    bool Modify(TMsgBase& base, uint32_t number);

    std::string To, Subject;
    bool UseFullScreen; // as the caller has chosen, unless set

protected:
    // The message that is answered, quoted or forwarded.
    struct Source {
        MessageHeader Header; // with the names and addresses that the caller was shown
        TextLines Text;       // what a reader sees: no kludges, no SEEN-BY
        std::string Sender;   // the value of its From kludge
    };

    TLetterEditor(const BbsContext& context, std::string_view areaDisplay, std::string_view helpFile);

    virtual void InputSubject() = 0;
    // The position that the new message can expect, for the full-screen header.
    virtual uint32_t NextPosition() = 0;

    std::optional<Source> ReadSource(TMsgBase& base, uint32_t number, int width,
                                     OriginLine origin = OriginLine::GivesAddress) const;
    // "JS" for a receiver called John Smith.
    std::string Initials() const;
    void OfferForQuoting(const TextLines& lines, std::string_view prefix);

    void PrintField(std::string_view label, std::string_view value);
    std::string AskField(std::string_view label, size_t length, unsigned flags = 0);
    // Has the text written in the caller's editor. True when the menu is to follow.
    bool Compose();
    void PrintAborted();

    // Without addresses, and with no flag but Local.
    MessageHeader NewHeader() const;
    void ReportNotStored(std::string_view baseName);

    const std::string From;
    std::string Address = "0:0/0", ToAddress;

private:
    std::optional<TextLines> EditOnScreen();
    void DisplayScreen(uint32_t position);
    void PrintMenu();
    // False when the menu is over.
    bool ObeyMenuKey(char key);
    bool ThrowAway();
    void QuoteText();

    const std::string AreaDisplay, HelpFile;
    const MDATE Date = MDATE::Current(); // when writing began
    TextLines Quotable;
};
