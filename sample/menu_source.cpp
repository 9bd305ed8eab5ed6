/*
 * Compiles the text of a sample menu into a TMenu. CompileMenu cuts each line into a word and
 * trimmed fields and hands them to MenuLayout::Read, which appends to Items in source order;
 * Finish then adds the closing items and copies the list into the menu. Some items only draw, some
 * only answer a key, and a choice does both. One bad line, or one text that is too long, fails the
 * whole menu.
 */
#include "sample/menu_source.h"

#include "bbs/commands/menu_command.h"
#include "records/support/format.h"
#include "records/support/text.h"
#include "window/screen/colour.h"

namespace {

constexpr int ScreenWidth = 79, Columns = 3;
constexpr int LabelWidth = 21, SwitchWidth = 5;

using Fields = std::vector<std::string_view>;

// The display code for a rule, which is shorter than the rule and so fits an item's text.
std::string Rule(int length)
{
    // Three bytes whatever the length: the code, the line character and the count.
    return Format("\x19\xc4%c", length);
}

class MenuLayout {
public:
    // Both 'then' and 'level' work on the last of Items, so a 'level' after a 'then' limits the
    // second command alone. With no item yet, they fall through to the failure at the end.
    bool Read(std::string_view word, const Fields& fields)
    {
        if (word == "title" && fields.size() == 2)
            Title(fields[0], fields[1]);
        else if (word == "live")
            Live = true;
        else if (word == "line")
            Show(Format("\n  %s", fields[0]), Colour::Cyan, Colour::LightCyan);
        else if (word == "section")
            Section(fields[0]);
        else if (word == "item" && fields.size() >= 3)
            Choice(fields[0], fields[1], fields[2], fields.size() > 3 ? fields[3] : "");
        else if (word == "then" && !Items.empty())
            Bind(Items.back().Key.Str(), fields[0]);
        else if (word == "level" && !Items.empty())
            Items.back().Level = LeadingNumber(fields[0]);
        else if (word == "digits")
            Digits(fields[0]);
        else
            return false;
        return Fits;
    }

    TMenu Finish(std::string_view name)
    {
        Show("\n", Colour::LightGrey, Colour::LightGrey);
        for (const std::string_view key : {"?", "|"})
            Bind(key, Format("%u %s", MenuCommand::GotoMenu, name));

        TMenu menu;
        menu.Prompt = Format("\n^%s^ \xfa ~ min \xfa ? for the menu ^\xaf^ ", PromptName);
        menu.PromptColor = Colour::Cyan;
        menu.PromptHilight = Colour::White;
        for (const MENUITEM& item : Items) {
            // Replaces only the MENUITEM part, so the prompt set above stays.
            static_cast<MENUITEM&>(menu) = item;
            menu.FirstTime = !Live && !item.Display.empty();
            menu.Add();
        }
        return menu;
    }

private:
    void Title(std::string_view name, std::string_view promptName)
    {
        Show("\f", Colour::LightGrey, Colour::LightGrey);
        // Four blocks and a space on each side and 69 columns for the name make 79; the '^' marks
        // take up none.
        Show(Format("\xdb\xb2\xb1\xb0 ^%-*s^ \xb0\xb1\xb2\xdb", ScreenWidth - 10, strupr(name)),
             Colour::LightCyan | Colour::OnBlue, Colour::White | Colour::OnBlue);
        PromptName = promptName;
    }

    void Section(std::string_view name)
    {
        // For a name of 8 letters the second rule is 67 long: 2 + 1 + 8 + 1 + 67 = 79.
        Show(Format("\n\n%s ^%s^ %s", Rule(2), name, Rule(ScreenWidth - 4 - std::ssize(name))), Colour::LightBlue,
             Colour::White);
        Column = 0;
    }

    // A row's line break comes first, so that its last choice may be hidden from some callers.
    void Choice(std::string_view key, std::string_view label, std::string_view command, std::string_view onOrOff)
    {
        const int width = onOrOff.empty() ? LabelWidth : LabelWidth - SwitchWidth;
        const std::string value = onOrOff.empty() ? "" : Format(" \x16\x01%c%s ", Colour::LightGreen, onOrOff);
        Fits &= std::ssize(label) <= width;
        // Column counts from the last section, so choices 0, 3 and 6 each open a new row.
        Show(Format("%s  ^%s^  %-*s%s", Column++ % Columns == 0 ? "\n " : "", key, width, label, value),
             Colour::LightGrey, Colour::Yellow);
        SetAction(Items.back(), key, command);
    }

    // An item answers to whatever begins like its key, so nine of them cover every number.
    void Digits(std::string_view command)
    {
        for (int digit = 1; digit <= 9; ++digit)
            Bind(std::to_string(digit), command);
    }

    void Show(std::string_view text, TextAttribute color, TextAttribute hilight)
    {
        MENUITEM& item = Items.emplace_back(MENUITEM{.Color = color, .Hilight = hilight});
        item.Display = text;
        // A text that was cut to fit Display no longer equals its source.
        Fits &= item.Display == text;
    }

    void Bind(std::string_view key, std::string_view command) { SetAction(Items.emplace_back(), key, command); }

    static void SetAction(MENUITEM& item, std::string_view key, std::string_view command)
    {
        item.Key = key;
        // NextWord takes the number off the front of `command`, so this must come before Argument:
        // "7 news all" gives 7 and "news all".
        item.Command = LeadingNumber(NextWord(command));
        item.Argument = Trim(command);
    }

    std::vector<MENUITEM> Items;
    std::string PromptName;
    int Column = 0;
    bool Live = false;
    bool Fits = true;
};

} // namespace

std::optional<TMenu> CompileMenu(std::string_view name, std::string_view source)
{
    MenuLayout layout;
    for (std::string_view line : SplitLines(source)) {
        const std::string_view word = NextWord(line);
        if (word.empty() || word.starts_with('#'))
            continue;
        Fields fields = SplitFields(line, '|');
        // A word alone, such as 'live', still gets one empty field, so that Read may look at
        // fields[0].
        fields.resize(std::max<size_t>(fields.size(), 1));
        for (std::string_view& field : fields)
            field = Trim(field);
        if (!layout.Read(word, fields))
            return std::nullopt;
    }
    return layout.Finish(name);
}
