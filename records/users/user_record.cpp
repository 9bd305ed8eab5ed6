/*
 * Turns a password into the CRC that a user record keeps, checks one against it, and works out an
 * age from the birth date and today's local date.
 */
#include "records/users/user_record.h"

#include "records/support/clock.h"
#include "records/support/crc.h"
#include "records/support/text.h"

namespace {

constexpr int FirstBirthYear = 1881;

uint32_t CrcOfPassword(std::string_view password)
{
    return StringCrc32(strupr(password));
}

} // namespace

void USER::SetPassword(std::string_view password)
{
    PasswordCrc = CrcOfPassword(password);
}

bool USER::CheckPassword(std::string_view password) const
{
    return PasswordCrc == CrcOfPassword(password);
}

unsigned USER::Age() const
{
    const std::tm today = LocalTime();
    const int year = today.tm_year + 1900;
    if (BirthDay == 0 || BirthMonth == 0 || BirthYear < FirstBirthYear || BirthYear >= year)
        return 0;
    // True counts as 1: someone born on 20 May 1990 is 33 on 19 May 2024 (2024 - 1990 - 1) and 34
    // a day later.
    const bool birthdayToCome = std::pair(today.tm_mon + 1, today.tm_mday) < std::pair<int, int>(BirthMonth, BirthDay);
    return year - BirthYear - birthdayToCome;
}
