#pragma once

// The kinds of value that a dialog shows beside a label. Each is bound to the variable that it shows and
// edits, which must outlive it. A variable that the operator does not change is never written.

#include "console/widgets/text_field.h"
#include "records/support/fields.h"

#include <functional>
#include <vector>

// Both get the row and the column of the value, and both may be empty.
struct FieldValue {
    std::function<void(int, int)> Draw;
    std::function<void(int, int)> Choose; // what choosing the label does
};

// A text of any type.
struct TextVariable {
    static constexpr size_t LongestString = 255;

    TextVariable(std::string& text) : TextVariable(text, LongestString) {}
    template <size_t N>
    TextVariable(FixedString<N>& text) : TextVariable(text, FixedString<N>::MaxLength)
    {
    }

    std::function<std::string_view()> Get;
    std::function<void(std::string_view)> Set;
    size_t MaxLength;

private:
    TextVariable(auto& text, size_t maxLength) :
        Get([&text] { return std::string_view(text); }), Set([&text](std::string_view value) { text = value; }),
        MaxLength(maxLength)
    {
    }
};

// A number or an enumeration of any type.
struct NumberVariable {
    template <typename T>
    requires std::integral<T> || std::is_enum_v<T> NumberVariable(T& number) : NumberVariable(number, T{}) {}
    template <typename T>
    NumberVariable(LittleEndian<T>& number) : NumberVariable(number, T{})
    {
    }

    std::function<int64_t()> Get;
    std::function<bool(int64_t)> Set; // refuses a value that does not fit

private:
    template <typename T>
    NumberVariable(auto& number, T) :
        Get([&number] { return static_cast<int64_t>(T(number)); }), Set([&number](int64_t value) {
            const bool fits = static_cast<int64_t>(static_cast<T>(value)) == value;
            if (fits)
                number = static_cast<T>(value);
            return fits;
        })
    {
    }
};

// At most `length` characters can be typed. The field is as wide as that, unless a width is given.
FieldValue Text(TextVariable text, size_t length, size_t width = 0);
FieldValue Password(TextVariable text, size_t length);
FieldValue Number(NumberVariable number, size_t width = 5);
FieldValue TimeOfDay(NumberVariable hours, NumberVariable minutes);
FieldValue TimeOfDay(NumberVariable minutesAfterMidnight);

// 1 is yes, and anything else no.
FieldValue YesNo(NumberVariable value);
FieldValue YesNoBit(NumberVariable word, uint32_t bit);

struct ChoiceText {
    template <typename T>
    constexpr ChoiceText(T value, std::string_view text) : Value(static_cast<int64_t>(value)), Text(text)
    {
    }

    int64_t Value;
    std::string_view Text;
};

// Steps through the choices in the order given. Any other value shows no text, and stays.
FieldValue Cycle(NumberVariable value, std::vector<ChoiceText> choices);
// Counts from 0 through the texts and round again, also from a value beyond them.
FieldValue Counted(NumberVariable value, std::vector<std::string_view> texts);
