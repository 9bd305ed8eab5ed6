// A small full-screen program that uses every kind of window, and says on its bottom row what came of it.

#include "comm/local/local_console.h"
#include "records/support/command.h"
#include "records/support/file.h"
#include "window/controls/form.h"
#include "window/controls/menu.h"
#include "window/controls/pick_list.h"
#include "window/keyboard/keyboard.h"
#include "window/output.h"
#include "window/string_helpers.h"

namespace {

using namespace Colour;

constexpr TextAttribute Border = Red | OnLightGrey, Paper = Blue | OnLightGrey, Bar = White | OnBlue;

// Pads to 60 columns, so that a short report wipes out a longer one before it.
void Report(std::string_view text)
{
    prints(WholeScreen.Bottom, 2, Yellow, Format(" %-60s", text));
}

// Gives wshadow the form without parameters that the menus and the pick list take as a callback.
void Shadow()
{
    wshadow(DarkGrey);
}

void FillInForm()
{
    std::string name = "Lighthouse", city = "Bologna";
    wopen({8, 15, 13, 60}, BoxType::Double, Border, Paper);
    Shadow();
    wtitle(" Site ", TitlePosition::Centre, Border);
    wprints(1, 1, Paper, "Name");
    wprints(2, 1, Paper, "City");
    // The fields are defined between winpbeg and winpread, and both strings have to live until the
    // form has been read.
    winpbeg(LightGrey | OnBlue, Bar);
    winpdef(1, 7, name, std::string(30, '?'), FieldType::Plain, FieldMode::Replace);
    winpdef(2, 7, city, std::string(30, '?'), FieldType::Mixed, FieldMode::Replace);
    const bool accepted = winpread() == WinError::None;
    // The form is closed before the result goes to the bottom row, on either outcome.
    wclose();
    Report(accepted ? Format("site %s/%s.", strtrim(name), strtrim(city)) : "abandoned");
}

void PickFromList()
{
    std::vector<std::string> names;
    // Eleven entries, "Entry 00" to "Entry 10", are more than fit: rows 8 to 12 less the two
    // border rows leave three.
    for (int number = 0; number < 11; ++number)
        names.push_back(Format("Entry %02d", number));
    Report(Format("picked %d.", wpickstr({8, 20, 12, 51}, BoxType::Single, Border, Paper, Bar, names, 0, Shadow)));
}

void RunCommand()
{
    // Hands over the terminal before the command starts and holds that state until the function
    // returns.
    const TerminalHandover handover;
    // The shell exits with the number typed, so the status to report can be chosen at the
    // keyboard.
    Report(Format("status %d.", RunExternal("printf 'Number? '; read number; exit $number")));
}

void EchoLocally()
{
    TScreen console;
    console.Initialize();
    console.SetName("Local caller");
    // Waits without a time limit and ends only when WaitForBytes gives false. Each byte comes back
    // as its decimal code, an A as <65>.
    while (console.WaitForBytes(Never))
        console.SendBytes(Format("<%d>", console.ReadByte()));
}

// Menus nest by the order of calls: a wmenubeg after an item with HasPullDown opens the menu below
// that item, and its wmenuend closes it before the next item of the bar. The first argument of
// each wmenuend is the tag of an item in that menu: 11, 21 and 1.
void RunMenu()
{
    constexpr BarColours Colours{Paper, Border, DarkGrey | OnLightGrey, Bar};
    wmenubeg({0, 0, 0, 79}, BoxType::None, Paper, Paper);
    wmenuitem(0, 1, " Show ", 'S', 1, ItemFlag::HasPullDown);
    wmenubeg({1, 1, 4, 16}, BoxType::DoubleHorizontal, Border, Paper, Shadow);
    wmenuitem(0, 0, "Form", 'F', 11, ItemFlag::EndsAll, FillInForm);
    wmenuitem(1, 0, "Pick list", 'P', 12, ItemFlag::EndsAll, PickFromList, Key::Alt('p'));
    wmenuend(11, MenuType::PullDown, 14, 1, Colours);
    wmenuitem(0, 8, " Run ", 'R', 2, ItemFlag::HasPullDown);
    wmenubeg({1, 8, 4, 23}, BoxType::DoubleHorizontal, Border, Paper, Shadow);
    wmenuitem(0, 0, "Command", 'C', 21, ItemFlag::EndsAll, RunCommand);
    wmenuitem(1, 0, "Local", 'L', 22, ItemFlag::EndsAll, EchoLocally);
    wmenuend(21, MenuType::PullDown, 14, 1, Colours);
    wmenuend(1, MenuType::Horizontal, 0, 0, Colours);
    // Queued before wmenuget, so that the menu finds an Enter waiting when it starts.
    kbput(Key::ScanEnter);
    wmenuget();
}

void DrawBackground()
{
    constexpr int PerRow = 64;
    box_(WholeScreen, BoxType::Single, LightGrey);
    // Shows all 256 codes in four rows of 64, three rows apart: code 65 lands in row 6, column 9.
    for (int code = 0; code < 256; ++code)
        printc(3 + code / PerRow * 3, 8 + code % PerRow, LightCyan, static_cast<char>(code));
    Report("ready");
}

} // namespace

int main()
{
    if (!videoinit())
        return 1;
    DrawBackground();
    // The key is read before TerminalLost is asked, so whatever getxch returns when the terminal
    // goes is not handled as a key.
    for (KeyCode key = 0; (key = getxch()) != Key::Alt('x') && !TerminalLost();) {
        if (key == Key::Tab)
            RunMenu();
        else
            Report(Format("key %04X.", key));
    }
    closevideo();
    // Written after the screen is closed; the file tells how the program ended, and the exit
    // status whether it could be written.
    return ReplaceFile("ended", TerminalLost() ? "lost" : "left") ? 0 : 1;
}
