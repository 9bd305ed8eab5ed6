/*
 * Edits one menu file, item by item. CMenuEditorDlg loads the menu and runs the form only if that
 * worked. The fields are bound to the item in Shown, Leave puts the edits back into the menu in
 * memory, and Change does the same and then writes the file. The prompt belongs to the menu as a
 * whole and has its own dialog.
 */
#include "console/setup/command_picker.h"
#include "console/setup/common/colour_picker.h"
#include "console/setup/common/record_browser.h"
#include "console/setup/common/security.h"
#include "console/setup/dialogs.h"
#include "records/caller/menu.h"

namespace {

constexpr std::string_view EditorTitle = " Menu Editor ";
// These answer to r and v because the form also has Previous and Security buttons, which begin
// with the same letters as Prompt and Save.
constexpr ButtonFace PromptFace{" Prompt ", 'r'}, SaveFace{Face::Save.Text, 'v'};

bool CMenuPromptDlg(TMenu& menu)
{
    return RunDialog({
        .Title = " Menu Prompt ",
        .Frame = {8, 4, 15, 74},
        .Fields{
            {0, 1, "Display", 14, Text(menu.Prompt, 54)},
            {1, 1, "Color", 14, ColourSample(menu.PromptColor)},
            {2, 1, "Hilight", 14, ColourSample(menu.PromptHilight)},
        },
        .Buttons = OkCancel(4),
        .Start = BarStart::OnFirstField,
    });
}

// Works on the menu in memory, which only Save writes. An item keeps its edits when another is shown.
class MenuEditor : public RecordBrowser<TMenu, MENUITEM> {
public:
    explicit MenuEditor(std::string_view path) : RecordBrowser("Item"), Path(path) {}

    // The file's text is looked at only after LoadFile has failed, which tells an empty file from
    // one that holds something else.
    bool Load() { return Shown.LoadFile(Path) || ReadFile(Path) == ""; }

    void Run()
    {
        const auto security = [this] { CSecurityDlg(" Item Security ", Shown.Level, Shown.Flags, Shown.DenyFlags); };
        Browse({
            .Title = EditorTitle,
            .Frame = {5, 2, 19, 76},
            .Fields{
                {0, 1, "Key", 14, Text(Shown.Key, 15)},
                {1, 1, "Display", 14, Text(Shown.Display, 58)},
                {2, 1, "Color", 14, ColourSample(Shown.Color)},
                {3, 1, "Hilight", 14, ColourSample(Shown.Hilight)},
                {4, 1, "Command", 14, CommandChoice(Shown.Command)},
                {5, 1, "Argument", 14, Text(Shown.Argument, 58)},
                {6, 1, "Automatic", 14, YesNo(Shown.Automatic)},
                {7, 1, "First Time", 14, YesNo(Shown.FirstTime)},
            },
            .Buttons{
                {9, 22, Face::Delete, OnDelete},
                {9, 32, PromptFace, [this] { EditCopy(Shown, CMenuPromptDlg); }},
                {9, 52, Face::Security, security},
                {11, 2, SaveFace, OnChange},
                {11, 12, Face::Add, OnAdd},
                {11, 22, Face::Insert, [this] { NewItem(&TMenu::Insert); }},
                {11, 32, Face::List, OnList},
                {11, 52, Face::Previous, OnPrevious},
                {11, 62, Face::Next, OnNext},
            },
        });
    }

private:
    void Leave() override { Shown.Update(); }
    void Add() override { NewItem(&TMenu::Add); }

    // The place is TMenu::Add or TMenu::Insert; the other steps are the same for both. Leave must
    // come first, because New replaces the item in Shown and edits not yet put into the menu would
    // be lost.
    void NewItem(void (TMenu::*place)())
    {
        Leave();
        Shown.New();
        (Shown.*place)();
        NoteLoaded();
    }

    bool Change() override
    {
        Shown.Update();
        // The file is written before the check for a record, so a menu that has lost its last item
        // can still be saved.
        return CheckWritten(EditorTitle, Shown.SaveFile(Path)) && CheckHasRecord();
    }

    bool Delete() override
    {
        // Asked before the deletion, because removing a sole item also leaves the list empty.
        const bool any = !Shown.Entries().empty();
        Shown.Delete();
        return any;
    }

    std::string Path;
};

} // namespace

void CMenuEditorDlg(std::string_view path)
{
    // The editor does not open on a file that failed to load, so Save cannot replace that file
    // with an empty menu.
    if (MenuEditor editor(path); editor.Load())
        editor.Run();
    else
        Refuse(EditorTitle, "Unable to read the menu !");
}
