#include "console/command_line.h"

#include "records/support/text.h"

#include <cstdlib>

namespace {

constexpr size_t MaxAddressLength = 63;

constexpr std::pair<std::string_view, MailSteps> MailWords[] = {
    {"IMPORT", MailSteps::Import}, {"IN", MailSteps::Import},  {"TOSS", MailSteps::Import},
    {"EXPORT", MailSteps::Export}, {"OUT", MailSteps::Export}, {"SCAN", MailSteps::Export},
    {"PACK", MailSteps::Pack},     {"NEWS", MailSteps::News},  {"MAIL", MailSteps::InternetMail},
    {"TIC", MailSteps::Tic},
};

bool TakeBatchWord(CommandLine& line, std::string_view word)
{
    for (const auto& [name, steps] : MailWords) {
        if (EqualsNoCase(word, name)) {
            line.Steps |= steps;
            return true;
        }
    }
    // The assignment runs only on a match, and then yields true.
    return EqualsNoCase(word, "NODELIST") && (line.Nodelist = true);
}

// Case matters here, unlike in the batch words, and a value follows without a space: -n2 sets Line
// to 2.
bool TakeSwitch(CommandLine& line, std::string_view word)
{
    if (word == "-daemon")
        line.Daemon = true;
    else if (word == "-l")
        line.Daemon = line.Local = true;
    else if (word.starts_with("-n"))
        line.Line = static_cast<uint16_t>(LeadingNumber(word.substr(2)));
    else if (word.starts_with("-p"))
        line.Device = word.substr(2);
    else if (word.starts_with("-b"))
        line.Speed = static_cast<uint32_t>(LeadingNumber(word.substr(2)));
    else
        return false;
    return true;
}

std::string FileName(const std::vector<std::string_view>& names, size_t index, const char* variable)
{
    if (index < names.size())
        return std::string(names[index]);
    const char* value = std::getenv(variable);
    // A std::string must not be built from the null that getenv gives for an unset variable.
    return value ? value : "";
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> words)
{
    CommandLine line;
    std::vector<std::string_view> names;
    for (size_t i = 0; i < words.size(); ++i) {
        if (EqualsNoCase(words[i], "/LINE")) {
            // Steps over the number, so that it is not taken for a file name. As the last word,
            // /LINE changes nothing.
            if (++i < words.size())
                line.Line = static_cast<uint16_t>(LeadingNumber(words[i]));
        } else if (EqualsNoCase(words[i], "POLL")) {
            if (++i < words.size())
                line.Poll = words[i].substr(0, MaxAddressLength);
        } else if (!TakeBatchWord(line, words[i]) && !TakeSwitch(line, words[i])) {
            names.push_back(words[i]);
        }
    }
    // Names count by position, and a third one is ignored.
    line.ConfigFile = FileName(names, 0, "VAND_CONFIG");
    line.ChannelFile = FileName(names, 1, "VAND_CHANNEL");
    return line;
}
