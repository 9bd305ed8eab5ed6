/*
 * Builds the pairs of functions with which a dialog shows and edits a variable. All of them rest
 * on two forms: `Typed` has a text edited and passes it on if it has changed, while `Stepped`
 * moves the value on without any typing. The rest supply the conversions between variable and
 * text. Variables are read afresh at each call, so the screen follows changes made elsewhere.
 */
#include "console/widgets/values.h"

#include "records/support/format.h"
#include "records/support/text.h"

namespace {

constexpr int HoursPerDay = 24, MinutesPerHour = 60;
constexpr size_t TimeWidth = 5;

// A value that is shown and typed as text. `store` gets only a text that has changed.
FieldValue Typed(std::function<std::string()> shown, std::function<void(std::string_view)> store, TextFieldShape shape)
{
    // The functions are captured by copy, as they are called long after this one has returned.
    return {[=](int row, int column) { DisplayTextField(row, column, shown(), shape); },
            [=](int row, int column) {
                if (std::string text = shown(); GetTextField(row, column, text, shape))
                    store(text);
            }};
}

FieldValue TypedText(const TextVariable& text, size_t length, size_t width, Echo echo)
{
    // The variable's own limit wins if it is lower: 35 asked for a string that holds 20 gives 20.
    length = std::min(length, text.MaxLength);
    const TextFieldShape shape{length, width ? width : length, echo, text.MaxLength};
    return Typed([get = text.Get] { return std::string(get()); }, text.Set, shape);
}

struct TypedTime {
    int64_t Hours;
    std::optional<int64_t> Minutes;
};

std::optional<TypedTime> ParseTime(std::string_view text)
{
    const auto parts = SplitFields(text, ':');
    if (text.empty())
        return std::nullopt;
    TypedTime time{LeadingNumber(parts[0])};
    // Left empty for `7` and for `7:`, so that the caller can decide what missing minutes mean.
    if (parts.size() > 1 && !parts[1].empty())
        time.Minutes = LeadingNumber(parts[1]);

    const int64_t minutes = time.Minutes.value_or(0);
    // Hours end at 23, so `24:00` is refused.
    const bool valid = time.Hours >= 0 && time.Hours < HoursPerDay && minutes >= 0 && minutes < MinutesPerHour;
    return valid ? std::optional(time) : std::nullopt;
}

FieldValue TypedTimeOfDay(std::function<std::pair<int64_t, int64_t>()> get, std::function<void(TypedTime)> set)
{
    const auto shown = [get] { return Format("%02d:%02d", get().first, get().second); };
    const auto store = [set](std::string_view text) {
        // A text that is no valid time is dropped, and the old time appears again at the next
        // drawing.
        if (const auto time = ParseTime(text))
            set(*time);
    };
    return Typed(shown, store, {TimeWidth, TimeWidth});
}

// A value that moves on each time its label is chosen.
FieldValue Stepped(std::function<std::string_view()> shown, size_t width, std::function<void()> step)
{
    return {[=](int row, int column) {
                DisplayTextField(row, column, shown(), {width, width});
            },
            [=](int, int) { step(); }};
}

FieldValue Switch(std::function<bool()> isOn, std::function<void()> toggle)
{
    return Stepped([isOn] { return isOn() ? "Yes" : "No"; }, 3, std::move(toggle));
}

} // namespace

FieldValue Text(TextVariable text, size_t length, size_t width)
{
    return TypedText(text, length, width, Echo::Plain);
}

FieldValue Password(TextVariable text, size_t length)
{
    return TypedText(text, length, length, Echo::Masked);
}

FieldValue Number(NumberVariable number, size_t width)
{
    return Typed([number] { return std::to_string(number.Get()); },
                 [number](std::string_view text) { number.Set(LeadingNumber(text)); }, {width, width});
}

FieldValue TimeOfDay(NumberVariable hours, NumberVariable minutes)
{
    const auto set = [=](TypedTime time) {
        hours.Set(time.Hours);
        // Hours typed alone keep the minutes: `9` typed over 08:30 gives 09:30.
        minutes.Set(time.Minutes.value_or(minutes.Get()));
    };
    return TypedTimeOfDay([=] { return std::pair(hours.Get(), minutes.Get()); }, set);
}

FieldValue TimeOfDay(NumberVariable minutes)
{
    // Here 510 is shown as 08:30, and hours typed alone mean the full hour: `9` stores 540.
    return TypedTimeOfDay([=] { return std::pair(minutes.Get() / MinutesPerHour, minutes.Get() % MinutesPerHour); },
                          [=](TypedTime time) { minutes.Set(time.Hours * MinutesPerHour + time.Minutes.value_or(0)); });
}

FieldValue YesNo(NumberVariable value)
{
    // A value of 2 is shown as No, and choosing it stores 1.
    return Switch([=] { return value.Get() == 1; }, [=] { value.Set(value.Get() != 1); });
}

FieldValue YesNoBit(NumberVariable word, uint32_t bit)
{
    // Flips this one bit and keeps the others: a word of 5 with bit 4 becomes 1.
    return Switch([=] { return (word.Get() & bit) != 0; }, [=] { word.Set(word.Get() ^ bit); });
}

FieldValue Cycle(NumberVariable value, std::vector<ChoiceText> choices)
{
    const auto place = [=] {
        // Equals the number of choices when none has this value, which the functions below take as
        // the sign to show nothing and to stay.
        return static_cast<size_t>(std::ranges::find(choices, value.Get(), &ChoiceText::Value) - choices.begin());
    };
    const auto step = [=] {
        if (place() < choices.size())
            value.Set(choices[(place() + 1) % choices.size()].Value);
    };
    // The first text sets the width for all, so it should be as long as the longest, and there
    // must be at least one.
    return Stepped([=] { return place() < choices.size() ? choices[place()].Text : ""; }, choices.front().Text.size(),
                   step);
}

FieldValue Counted(NumberVariable value, std::vector<std::string_view> texts)
{
    const int64_t count = std::ssize(texts);
    // Needs at least one text, and a value that is not negative. With three texts, 2 goes back to
    // 0, and a stray 7 shows nothing and moves on to 8 % 3 = 2.
    return Stepped([=] { return value.Get() < count ? texts[value.Get()] : ""; }, texts.front().size(),
                   [=] { value.Set((value.Get() + 1) % count); });
}
