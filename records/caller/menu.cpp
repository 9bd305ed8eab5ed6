/*
 * Reads a menu file into header fields and a list of items, lets the items be edited there, and
 * writes the whole back. Load and Save turn a menu name into a path and hand it to LoadFile and
 * SaveFile. Insert and Add put the inherited item fields into the list as a new item.
 */
#include "records/caller/menu.h"

#include "records/support/text.h"

namespace {

constexpr std::string_view MenuExtension = ".mnu";

std::string MenuFileName(std::string_view directory, std::string_view name)
{
    std::string path = LowerFileName(JoinPath(directory, AdjustPath(name)));
    if (!ContainsNoCase(FileNameOf(path), MenuExtension))
        path += MenuExtension;
    return path;
}

} // namespace

bool TMenu::Load(std::string_view name, MenuLoad how)
{
    // A file in LanguagePath that is missing, or shorter than a header, falls through to the one
    // in DefaultPath.
    return (!LanguagePath.empty() && LoadFile(MenuFileName(LanguagePath, name), how)) ||
           LoadFile(MenuFileName(DefaultPath, name), how);
}

bool TMenu::Save(std::string_view name) const
{
    return SaveFile(MenuFileName(LanguagePath.empty() ? DefaultPath : LanguagePath, name));
}

bool TMenu::LoadFile(std::string_view path, MenuLoad how)
{
    const auto bytes = ReadFile(path);
    if (!bytes || bytes->size() < sizeof(MENUHEADER))
        return false;

    if (how == MenuLoad::Replace) {
        const auto header = FromBytes<MENUHEADER>(*bytes);
        HeaderText = header.Reserved2;
        Prompt = header.Display;
        PromptColor = header.Color;
        PromptHilight = header.Hilight;
        List.Clear();
        New();
    }
    InsertItems(std::string_view(*bytes).substr(sizeof(MENUHEADER)));
    return true;
}

void TMenu::InsertItems(std::string_view bytes)
{
    // Remembers the current item by its address, since two items may have equal contents; List
    // must therefore keep its items in place while others are inserted. If there was no current
    // item, the first one becomes current.
    const MENUITEM* current = List.Value();
    for (const MENUITEM& item : ParseRecords<MENUITEM>(bytes))
        List.Insert(item);
    RecordList::Load(List.Find([&](const MENUITEM& item) { return !current || &item == current; }));
}

bool TMenu::SaveFile(std::string_view path) const
{
    const MENUHEADER header{0, FixedString<34>(HeaderText), PromptColor, PromptHilight, Prompt};
    return ReplaceFile(path, std::string(AsBytes(header)) + JoinRecords(List));
}

bool TMenu::Check(std::string_view key)
{
    return RecordList::Load(List.Find([&](const MENUITEM& item) { return EqualsNoCase(item.Key, key); }));
}

void TMenu::New(MenuPart part)
{
    Fields() = {};
    if (part == MenuPart::All) {
        HeaderText.clear();
        Prompt.clear();
        // Relies on the reset of Fields() above: Hilight is back at its default of 14, which both
        // prompt colors take.
        PromptColor = PromptHilight = Hilight;
    }
}

void TMenu::Add()
{
    List.Last();
    Insert();
}

void TMenu::Insert()
{
    Reserved0 = 0;
    List.Insert(Fields());
}

void TMenu::Delete()
{
    if (!RecordList::Delete())
        New();
}
