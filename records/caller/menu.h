#pragma once

#include "records/support/access.h"
#include "records/support/record_cursor.h"

// The start of a menu file.
struct MENUHEADER {
    le16 Reserved0;
    FixedString<34> Reserved2;
    uint8_t Color = 0, Hilight = 0;
    FixedString<128> Display; // the prompt
};
static_assert(sizeof(MENUHEADER) == 166);

// The items follow it.
struct MENUITEM {
    le16 Reserved0;
    FixedString<128> Display; // empty: the item is not shown
    uint8_t Color = 7, Hilight = 14;
    FixedString<16> Key; // "|" stands for Enter on an empty line
    le16 Command;
    FixedString<128> Argument;
    le16 Level;
    le32 Flags, DenyFlags;
    uint8_t Automatic = 0; // runs by itself when the menu is shown
    uint8_t FirstTime = 0; // is shown, and runs by itself, only the first time

    // Who sees the item and may choose it.
    AccessRule Access() const { return {Level, Flags, DenyFlags}; }
};
static_assert(sizeof(MENUITEM) == 290);

enum class MenuLoad {
    Replace,
    Insert, // the file's items go behind the current one, which stays current; the prompt is kept
};

enum class MenuPart { Item, All };

// One menu in memory: its prompt, its items, and the fields of the current item.
class TMenu : public RecordList<MENUITEM> {
public:
    std::string DefaultPath;
    std::string LanguagePath; // is tried first, and saved to; empty: none
    FixedString<32> HeaderText;
    FixedString<128> Prompt;
    uint8_t PromptColor = 14, PromptHilight = 14;

    // By name: the menu MAIN is the file main.mnu. A load that fails changes nothing.
    bool Load(std::string_view name, MenuLoad how = MenuLoad::Replace);
    [[nodiscard]] bool Save(std::string_view name) const;
    // Exactly the file given.
    bool LoadFile(std::string_view path, MenuLoad how = MenuLoad::Replace);
    [[nodiscard]] bool SaveFile(std::string_view path) const;

    // Makes the first item with this key current.
    bool Check(std::string_view key);

    void New(MenuPart part = MenuPart::Item);
    void Add();
    // Like Add, but directly behind the current item.
    void Insert();
    void Delete();

private:
    void InsertItems(std::string_view bytes);
};
