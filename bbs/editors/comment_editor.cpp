/*
 * Lets a caller type a file description line by line and then work on it from a menu. Write starts
 * entry; Menu is for the case where entry ended with /OK. Save copies the lines to the target, so
 * until then the file entry is unchanged.
 */
#include "bbs/editors/comment_editor.h"

#include "bbs/terminal/colors.h"
#include "bbs/terminal/embedded.h"
#include "records/files/file_entry.h"

namespace {

// Joins the parts at compile time, so both arguments must be string literals.
#define ENTRY(key, text) IN_LIGHT_CYAN key IN_YELLOW " ... " text

// clang-format off
constexpr char MenuText[] =
    "\n" IN_LIGHT_GREEN "EDITOR OPTIONS:\n\n"
    "  " ENTRY("S", "Save comment    ") ENTRY("R", "Retype a line\n")
    "  " ENTRY("A", "Append text     ") ENTRY("D", "Delete line\n")
    "  " ENTRY("L", "List text       ") ENTRY("I", "Insert line(s)\n")
    "  " ENTRY("C", "Change text     ") ENTRY("N", "New comment\n")
    "  " ENTRY("H", "Help\n")
    "\n" IN_LIGHT_GREEN "Editor\n"
    IN_LIGHT_CYAN "Make your selection (S,R,A,D,L,I,C,N,H or X to exit): " IN_GREY;
// clang-format on

} // namespace

bool TCommentEditor::Write()
{
    Clear();
    return TypeText("comment");
}

void TCommentEditor::Menu()
{
    do
        Embedded.BufferedPrintf(MenuText);
    while (ObeyMenuKey(Embedded.InputKey(InputHotKey)) && !Embedded.AbortSession());
}

bool TCommentEditor::ObeyMenuKey(char key)
{
    switch (key) {
    case 'S': Save(); return false;
    // A caller who thinks better of it gets the menu again.
    case 'X': return !ThrowAway();
    // Here /OK returns to the menu, while /SAVE saves and ends it.
    case 'A': return SaveUnless(AppendText());
    // Starts over with an empty text; the lines typed so far are dropped without a question.
    case 'N': return Write();
    case 'R': RetypeLine(); break;
    case 'D': DeleteLine(); break;
    case 'L': ListText(); break;
    case 'I': InsertLines(); break;
    case 'C': ChangeText(); break;
    }
    return true;
}

bool TCommentEditor::ThrowAway()
{
    if (Embedded.Ask("\n" IN_WHITE "Throw comment away ", Answer::No) != Answer::Yes)
        return false;
    Embedded.Printf("\n" IN_LIGHT_RED "Comment aborted!\n");
    return true;
}

void TCommentEditor::Save()
{
    for (const std::string& line : Text)
        Target.Description.Add(line);
}
