#include "bbs/internet/irc_message.h"

#include "records/support/text.h"

IrcMessage::IrcMessage(std::string_view line) : Words(SplitWords(line, " "))
{
    if (const size_t mark = (*this)[0].find('!'); mark != std::string_view::npos) {
        UserAndHost = Words[0].substr(mark + 1);
        Words[0] = Words[0].substr(0, mark);
    }
}

std::string_view IrcMessage::Plain(size_t number) const
{
    const std::string_view word = (*this)[number];
    return word.substr(word.starts_with(':') ? 1 : 0);
}

std::string IrcMessage::From(size_t number) const
{
    std::string text;
    for (; number < Words.size(); ++number)
        text.append(" ").append(Words[number]);
    return text;
}

std::string_view IrcMessage::CtcpTag() const
{
    const std::string_view text = Plain(3);
    return text.starts_with('\x01') ? text.substr(1) : "";
}
