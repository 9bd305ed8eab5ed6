#pragma once

#include "records/caller/text_id.h"
#include "records/support/coded_text.h"
#include "records/support/fields.h"

#include <array>
#include <optional>

// Every prompt and list line that a caller is shown, by number: the built-in English ones, of which a
// language file replaces any by keyword. The texts hold display codes and are formats.
class TLanguage {
public:
    FixedString<32> Name;
    FixedString<64> LanguageName;
    FixedString<32> MenuName;
    FixedString<64> TextFiles, MenuPath; // the language's own directories; empty: none
    char YesKey = 0, NoKey = 0, HelpKey = 0, MaleKey = 0, FemaleKey = 0;
    std::array<std::string, 12> Months; // January first

    TLanguage() { Default(); }

    void Default();
    // The built-in texts with the file's over them. Nothing changes when it cannot be read.
    bool Load(std::string_view file);

    // Empty for a text that is kept in one of the members above, and for a number that is none.
    const CodedText& Text(TextId id) const;
    // The name of month 1 to 12; empty for any other.
    std::string_view Month(int month) const;

    static std::optional<TextId> CheckKeyword(std::string_view word);

private:
    void ReadLine(std::string_view line);
    bool StoreName(TextId id, std::string_view text);
    void Store(TextId id, std::string_view text);

    std::array<CodedText, LastTextId + 1> Texts;
};
