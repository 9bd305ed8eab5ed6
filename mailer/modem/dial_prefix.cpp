#include "mailer/modem/dial_prefix.h"

#include "records/support/text.h"

std::string TranslatePrefix(std::string_view number, std::string_view rules)
{
    for (const std::string_view line : SplitLines(rules)) {
        const auto words = SplitWords(line);
        if (words.size() < 2 || words[0] != "Prefix")
            continue;
        const std::string_view prefix = words[1] == "-" ? "" : words[1];
        if (!number.starts_with(prefix))
            continue;
        if (words.size() == 2)
            break;
        return std::string(words[2] == "/" ? "" : words[2]).append(number.substr(prefix.size()));
    }
    return std::string(number);
}
