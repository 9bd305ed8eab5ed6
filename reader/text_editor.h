#pragma once

#include "msgbase/text/wrapped_text.h"
#include "window/keyboard/keys.h"

// The editor in the text area of the reader's screen.
class TTextEditor {
public:
    explicit TTextEditor(const TextLines& lines);

    // True when the operator saves, and false on an abort or when the terminal is lost. A second run goes on
    // where the first ended.
    [[nodiscard]] bool Run();
    TextLines Lines() const { return Text.Lines(); }

private:
    void Edit(KeyCode key);
    void Display();

    TWrappedText Text;
    size_t Top = 0; // the rows above the text area
};
