/*
 * Fills a TLanguage in two layers: Default stores the built-in texts, and Load then lays the lines
 * of a language file over them. Both offer a text to StoreName first, which takes the names and
 * answer keys, and pass the others to Store, which parts month names from display texts. Escapes
 * are resolved just for texts from a file, on their way to Store.
 */
#include "records/caller/language.h"

#include "records/caller/language_texts.h"
#include "records/support/file.h"
#include "records/support/text.h"

namespace {

constexpr std::pair<TextId, char TLanguage::*> Keys[] = {
    {TextId::YesKey, &TLanguage::YesKey},       {TextId::NoKey, &TLanguage::NoKey},
    {TextId::HelpKey, &TLanguage::HelpKey},     {TextId::MaleKey, &TLanguage::MaleKey},
    {TextId::FemaleKey, &TLanguage::FemaleKey},
};

// Takes what follows a backslash off `rest`. An escape that is not known, or is cut short, stands for nothing.
std::optional<char> TakeEscape(std::string_view& rest)
{
    // A numeric escape takes three characters: \x41 is hexadecimal and \101 is octal, 1 * 64 + 0 *
    // 8 + 1 = 65, so both give A. When fewer are left, as in \x4 at the end of a text, just the x
    // is dropped and the 4 stays as text.
    const std::string_view escape = rest.substr(0, 3);
    if (escape.size() == 3 && (escape[0] == 'x' || IsDigit(escape[0]))) {
        rest.remove_prefix(escape.size());
        if (escape[0] == 'x')
            return static_cast<char>(LeadingNumber(escape.substr(1), 16));
        return static_cast<char>((escape[0] - '0') * 64 + (escape[1] - '0') * 8 + (escape[2] - '0'));
    }
    if (escape.empty())
        return std::nullopt;
    rest.remove_prefix(1);
    switch (escape[0]) {
    case 'a': return '\a';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return std::nullopt;
    }
}

std::string Unescape(std::string_view rest)
{
    std::string text;
    while (!rest.empty()) {
        const char first = rest.front();
        rest.remove_prefix(1);
        // The condition tests whether there is a character, not its value, so \x00 still adds a
        // null character.
        if (const auto c = first == '\\' ? TakeEscape(rest) : first)
            text += *c;
    }
    return text;
}

} // namespace

void TLanguage::Default()
{
    Name = "default.lng";
    for (const BuiltInText& text : BuiltInTexts()) {
        if (!StoreName(text.Id, text.Text))
            Store(text.Id, text.Text);
    }
}

bool TLanguage::Load(std::string_view file)
{
    const auto contents = ReadFile(file);
    if (!contents)
        return false;
    // Runs before the lines are read, so that a keyword the file lacks gets the built-in text and
    // not that of a language loaded earlier.
    Default();
    for (const std::string_view line : SplitLines(*contents))
        ReadLine(line);
    return true;
}

// keyword = "text"; every other line is a comment.
void TLanguage::ReadLine(std::string_view line)
{
    const auto id = CheckKeyword(NextWord(line, " ="));
    const size_t open = line.find('"');
    if (!id || open == std::string_view::npos)
        return;
    // The last quote ends the text, so quotes inside need no escape: "a"b" gives a"b. A lone quote
    // is both first and last, and gives an empty text.
    const size_t close = line.rfind('"');
    const std::string_view text = close > open ? line.substr(open + 1, close - open - 1) : "";
    if (!StoreName(*id, text))
        Store(*id, Unescape(text));
}

// The names and keys know no escapes, so a directory may be written with backslashes.
bool TLanguage::StoreName(TextId id, std::string_view text)
{
    for (const auto& [keyId, key] : Keys) {
        if (id == keyId) {
            this->*key = text.empty() ? '\0' : text.front();
            return true;
        }
    }
    switch (id) {
    case TextId::LanguageName: LanguageName = text; return true;
    case TextId::MenuName: MenuName = text; return true;
    case TextId::TextFiles: TextFiles = text; return true;
    case TextId::MenuPath: MenuPath = text; return true;
    default: return false;
    }
}

void TLanguage::Store(TextId id, std::string_view text)
{
    if (id >= TextId::January && id <= TextId::December)
        Months[static_cast<size_t>(id) - static_cast<size_t>(TextId::January)] = text;
    else
        Texts[static_cast<size_t>(id)] = CodedText(text);
}

const CodedText& TLanguage::Text(TextId id) const
{
    const auto number = static_cast<size_t>(id);
    return Texts[number <= LastTextId ? number : 0];
}

std::string_view TLanguage::Month(int month) const
{
    return month >= 1 && month <= std::ssize(Months) ? std::string_view(Months[month - 1]) : "";
}

std::optional<TextId> TLanguage::CheckKeyword(std::string_view word)
{
    // Language files in use spell the month this way.
    if (EqualsNoCase(word, "Juni"))
        return TextId::June;
    for (const BuiltInText& text : BuiltInTexts()) {
        // Without the test for an empty keyword, an empty word would match PasswordsDiffer, which
        // has none.
        if (!text.Keyword.empty() && EqualsNoCase(text.Keyword, word))
            return text.Id;
    }
    return std::nullopt;
}
