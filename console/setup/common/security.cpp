/*
 * Edits access levels and their 32-bit flag words. The security dialog copies each group into an
 * AccessRule, binds its fields to the copies and writes them back after Ok. Choosing a flag word
 * opens a second dialog, which in turn edits a copy of that word, so a flag change reaches the
 * caller's data only after both are confirmed.
 */
#include "console/setup/common/security.h"

#include "console/widgets/dialog.h"
#include "records/support/access.h"
#include "window/output.h"

namespace {

// The pitch is one more than the flags of a letter, which leaves a blank between the groups.
constexpr int FlagCount = 32, FlagsPerLetter = 8, LetterPitch = 9;
constexpr int RowsPerGroup = 4, ValueColumn = 14, ColumnAfterHeading = 22;

constexpr uint32_t BitOf(int flag)
{
    // Counts from the highest bit: flag 0 is A1, and flag 9, which is B2, gives 0x00400000.
    return 0x80000000U >> flag;
}

FieldValue FlagWord(std::string_view title, uint32_t& flags)
{
    return {[&flags](int row, int column) { DisplayFlags(row, column, flags); },
            [&flags, title](int, int) { CFlagsDlg(title, flags); }};
}

} // namespace

void DisplayFlags(int row, int column, uint32_t flags)
{
    for (int flag = 0; flag < FlagCount; ++flag) {
        wprintc(row, column + flag / FlagsPerLetter * LetterPitch + flag % FlagsPerLetter, DialogColour::Value,
                (flags & BitOf(flag)) != 0 ? 'X' : '-');
    }
}

void CFlagsDlg(std::string_view title, uint32_t& flags)
{
    uint32_t edited = flags;
    Dialog dialog{.Title = title, .Frame = {7, 20, 19, 59}, .Buttons = OkCancel(9), .Start = BarStart::OnFirstField};
    for (int flag = 0; flag < FlagCount; ++flag) {
        // Each letter has a column and each digit a row: flag 9 gives letter 1 and row 1, so "B2"
        // stands at column 10 with its value at 15.
        const int letter = flag / FlagsPerLetter, row = flag % FlagsPerLetter, column = 1 + letter * LetterPitch;
        dialog.Fields.push_back(
            {row, column, Format("%c%d", 'A' + letter, row + 1), column + 5, YesNoBit(edited, BitOf(flag))});
    }
    if (RunDialog(dialog))
        flags = edited;
}

void CSecurityDlg(std::string_view title, le16& level, le32& flags, le32& denyFlags)
{
    CSecurityDlg(title, {9, 14, 16, 65}, ValueColumn, {{"", level, flags, denyFlags}});
}

void CSecurityDlg(std::string_view title, Rect frame, int levelColumn, const std::vector<SecurityGroup>& groups)
{
    // Sized before any field is made, because the fields keep references into it and growth would
    // move the rules.
    std::vector<AccessRule> rules(groups.size());
    Dialog dialog{.Title = title, .Frame = frame, .Start = BarStart::OnFirstField};
    int row = 0;
    for (auto rule = rules.begin(); const SecurityGroup& group : groups) {
        *rule = {group.Level, group.Flags, group.DenyFlags};
        // A heading shares its row with Level, whose label then has to start further right.
        const int column = group.Heading.empty() ? 1 : ColumnAfterHeading;
        dialog.Fields.push_back({row, column, "Level", levelColumn, Number(rule->Level)});
        dialog.Fields.push_back({row + 1, 1, "Flags", ValueColumn, FlagWord(" Access Flags ", rule->Flags)});
        dialog.Fields.push_back({row + 2, 1, "Deny Flags", ValueColumn, FlagWord(" Deny Flags ", rule->DenyFlags)});
        row += RowsPerGroup;
        ++rule;
    }
    // row is now past the last group: one group puts the buttons on row 4, two on row 8.
    dialog.Buttons = OkCancel(row);
    dialog.Draw = [&] {
        for (int number = 0; const SecurityGroup& group : groups)
            wprints(number++ * RowsPerGroup, 1, DialogColour::Window, group.Heading);
    };
    if (!RunDialog(dialog))
        return;

    for (size_t number = 0; number < groups.size(); ++number) {
        groups[number].Level = rules[number].Level;
        groups[number].Flags = rules[number].Flags;
        groups[number].DenyFlags = rules[number].DenyFlags;
    }
}
