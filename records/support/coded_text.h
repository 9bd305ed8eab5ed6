#pragma once

#include <string>
#include <string_view>

// Text of the system or its operator, whose display codes are meant to be obeyed. Whatever else a caller is
// shown is data, so a string becomes coded text only by saying so. It may hold NUL bytes: colour 0 is one.
class CodedText {
public:
    CodedText() = default;
    // A literal is the system's own, and is taken whole.
    template <size_t N>
    CodedText(const char (&literal)[N]) : Text(literal, N - 1)
    {
    }
    explicit CodedText(std::string_view bytes) : Text(bytes) {}

    std::string_view Bytes() const { return Text; }
    bool empty() const { return Text.empty(); }

    CodedText& operator+=(const CodedText& more)
    {
        Text += more.Text;
        return *this;
    }
    friend CodedText operator+(CodedText text, const CodedText& more) { return text += more; }
    friend bool operator==(const CodedText&, const CodedText&) = default;

private:
    std::string Text;
};
