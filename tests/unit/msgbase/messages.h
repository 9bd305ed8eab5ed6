#pragma once

// What the tests of the message bases share.

#include "msgbase/open_base.h"
#include "tests/support/fixtures.h"

using Numbers = std::vector<uint32_t>;

constexpr MDATE SummerNight{.Day = 5, .Month = 7, .Year = 2021, .Hour = 0, .Minute = 15};

inline Strings LinesOf(const TextLines& lines)
{
    return {lines.begin(), lines.end()};
}

inline void Compose(TMsgBase& base, std::string_view subject, const TextLines& text = {"Hello"})
{
    base.New();
    base.From = "Ann";
    base.To = "Bob";
    base.Subject = subject;
    base.FromAddress = "2:250/12";
    base.ToAddress = "2:999/1";
    base.Written = base.Arrived = SummerNight;
    base.Text = text;
}

inline bool Post(TMsgBase& base, std::string_view subject, const TextLines& text = {"Hello"})
{
    Compose(base, subject, text);
    return base.Add();
}

// Posts messages whose subject and text are "m1", "m2" and so on.
inline void PostSeveral(TMsgBase& base, int count)
{
    for (int index = 1; index <= count; ++index) {
        const std::string name = "m" + std::to_string(index);
        ASSERT_TRUE(Post(base, name, {name}));
    }
}

inline Numbers NumbersOf(TMsgBase& base)
{
    Numbers numbers;
    for (uint32_t number = 0; base.Next(number);)
        numbers.push_back(number);
    return numbers;
}

inline Strings SubjectsOf(TMsgBase& base)
{
    Strings subjects;
    for (const uint32_t number : NumbersOf(base))
        subjects.push_back(base.Read(number, WholeLines) ? base.Subject.Str() : "<unreadable>");
    return subjects;
}

// The text of a message, or the one line "<unreadable>".
inline Strings TextOf(TMsgBase& base, uint32_t number, int width = WholeLines)
{
    return base.Read(number, width) ? LinesOf(base.Text) : Strings{"<unreadable>"};
}

// Stored bytes, put together by offset so that a test does not lean on the structs it checks.
struct Bytes : std::string {
    explicit Bytes(size_t size) : std::string(size, '\0') {}
    explicit Bytes(std::string contents) : std::string(std::move(contents)) {}

    Bytes& Put(size_t offset, std::string_view text)
    {
        replace(offset, text.size(), text);
        return *this;
    }
    Bytes& Put8(size_t offset, uint8_t value) { return Put(offset, std::string(1, static_cast<char>(value))); }
    Bytes& Put16(size_t offset, uint16_t value) { return Put8(offset, value & 0xFF).Put8(offset + 1, value >> 8); }
    Bytes& Put32(size_t offset, uint32_t value) { return Put16(offset, value & 0xFFFF).Put16(offset + 2, value >> 16); }
};
