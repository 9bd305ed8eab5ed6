#pragma once

#include "bbs/terminal/keys.h"
#include "msgbase/text/wrapped_text.h"

#include <array>
#include <functional>
#include <optional>

// The full-screen editor: a window of 18 rows under a header of five and a separator. It sends only the rows
// that have changed, which keeps it usable on a slow line.
class TFullScreenEditor {
public:
    // `printHeader` clears the screen and fills its first five rows.
    TFullScreenEditor(TEmbedded& terminal, const TextLines& text, std::function<void()> printHeader);

    // The edited text. Nothing when the caller has quit or the call is over.
    std::optional<TextLines> Run();

private:
    static constexpr unsigned SeparatorRow = 6, Top = 7, Width = 79, Height = 18;

    enum class State { Editing, Saved, Quit };

    void Obey(Key key);
    // These read the second key of a command. They return a key that is still to be obeyed.
    std::optional<Key> BlockCommand();
    Key QuickCommand();
    void Edit(Key key);

    void ShowCommand(std::string_view keys);
    void HideCommand();
    void ShowHelp(std::string_view keys);
    void DisplayScreen();
    void Display();

    TEmbedded& Embedded;
    std::function<void()> PrintHeader;
    TWrappedText Text;
    State Progress = State::Editing;
    size_t FirstRow = 0;                   // of the text, at the top of the window
    std::array<uint32_t, Height> RowCrc{}; // of what each row of the window shows
};
