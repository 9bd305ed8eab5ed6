#pragma once

#include "records/support/fields.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The local date and time of a message. Day 0 means that it has none.
struct MDATE {
    uint8_t Day = 0, Month = 0; // both from 1
    uint16_t Year = 0;          // four digits
    uint8_t Hour = 0, Minute = 0, Second = 0;
    // A date text that gave no date, as it came; the fields then hold the date to go by. The formats
    // that store a date text store this one, so that the message leaves as it arrived.
    FixedString<20> Text;

    static MDATE FromTime(time_t time);
    static MDATE Current();

    // Whether every field is in its range, which a date from a stored message need not be.
    bool IsValid() const;
    // The same, and the month has that many days.
    bool IsOnCalendar() const;
    time_t ToTime() const;
    // When its day began.
    time_t Midnight() const;
    // "Jan" to "Dec", and "Jan" for a month that is none of them.
    std::string_view MonthName() const;

    // Dates that came as one and the same text are the same, whenever they were read.
    bool operator==(const MDATE& other) const;
};

// 1 to 12 for a three-letter month name in any case, else 0.
uint8_t MonthFromName(std::string_view name);

// The year that two digits stand for, in the century that begins with `earliest`.
uint16_t FullYear(unsigned twoDigits, uint16_t earliest);
constexpr uint16_t EarliestFidoYear = 1990;

// " 5 Mar 01  09:07:00": 19 characters, unless the date holds a Text that gave no date.
std::string FidoDateText(const MDATE& date);
// Reads that form, and also "Mon  5 Mar 01 09:07". An unknown month is January; other missing fields are 0.
// A text that gives no valid date is kept in Text, and `otherwise` is the date.
MDATE ParseFidoDate(std::string_view text, const MDATE& otherwise, uint16_t earliestYear = EarliestFidoYear);
// The same with the time of reading, where a format holds no other date.
MDATE ParseFidoDate(std::string_view text, uint16_t earliestYear = EarliestFidoYear);
