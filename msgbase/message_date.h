#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// The local date and time of a message. Day 0 means that it has none.
struct MDATE {
    uint8_t Day = 0, Month = 0; // both from 1
    uint16_t Year = 0;          // four digits
    uint8_t Hour = 0, Minute = 0, Second = 0;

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

    bool operator==(const MDATE&) const = default;
};

// 1 to 12 for a three-letter month name in any case, else 0.
uint8_t MonthFromName(std::string_view name);

// The year that two digits stand for, in the century that begins with `earliest`.
uint16_t FullYear(unsigned twoDigits, uint16_t earliest);
constexpr uint16_t EarliestFidoYear = 1990;

// " 5 Mar 01  09:07:00": always 19 characters.
std::string FidoDateText(const MDATE& date);
// Reads that form, and also "Mon  5 Mar 01 09:07". An unknown month is January; other missing fields are 0.
MDATE ParseFidoDate(std::string_view text, uint16_t earliestYear = EarliestFidoYear);
