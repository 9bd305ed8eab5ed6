/*
 * Finds the name and the address in a mail header by its form: parentheses, angle brackets or a
 * bare address, tried in that order. IsInternetAddress tells by the part before the at sign
 * whether an address belongs to the Internet or to FidoNet.
 */
#include "msgbase/internet/address_header.h"

#include "records/support/text.h"

namespace {

constexpr auto npos = std::string_view::npos;

std::string_view InAngleBrackets(std::string_view header)
{
    const size_t open = header.find('<');
    if (open == npos)
        return {};
    header.remove_prefix(open + 1);
    return header.substr(0, header.find('>'));
}

std::string_view BeforeAngleBrackets(std::string_view header)
{
    std::string_view name = header.substr(0, header.find('<'));
    if (const std::string_view trimmed = TrimLeft(name, " "); trimmed.starts_with('"'))
        name = trimmed.substr(1);
    return TrimRight(name, " \"");
}

void ParseWithParentheses(std::string_view rest, std::string& name, std::string& address)
{
    // Unless a parenthesis follows the first word, that word is the name and the address keeps its
    // value.
    const std::string_view first = NextWord(rest, " ");
    rest = TrimLeft(rest, " ");
    if (!rest.starts_with('(')) {
        name = first;
        return;
    }
    rest.remove_prefix(1);
    name = rest.substr(0, rest.rfind(')'));
    address = first;
}

} // namespace

void ParseAddress(std::string_view header, std::string& name, std::string& address)
{
    // The views need a copy, since setting name or address may overwrite the header they come
    // from.
    const std::string copy(header);
    std::string_view text = copy;

    // Beside an address in angle brackets, parentheses are just a part of the name.
    if (text.find('(') != npos && InAngleBrackets(text).find('@') == npos) {
        ParseWithParentheses(text, name, address);
    } else if (text.find('<') != npos) {
        address = InAngleBrackets(text);
        if (const std::string_view found = BeforeAngleBrackets(text); !found.empty())
            name = found;
    } else if (text.find('@') != npos) {
        address = NextWord(text, " ,");
    }
}

bool IsInternetAddress(std::string_view address)
{
    const size_t at = address.find('@');
    const std::string_view front = address.substr(0, at);
    // A slash among only digits, colons and dots, as in "2:280/5@fidonet", marks a FidoNet
    // address; "jo/x@host" passes.
    return at != npos && (front.find('/') == npos || front.find_first_not_of("0123456789:/.") != npos);
}
