#pragma once

#include <cstdint>

// What a mail pass is to do. The values combine with |.
enum class MailSteps : uint16_t {
    None = 0,
    ImportKnown = 0x0001,
    ImportProtected = 0x0002,
    ImportNormal = 0x0004,
    Import = ImportKnown | ImportProtected | ImportNormal,
    Export = 0x0008,
    Pack = 0x0010, // netmail, the route file, and then a new outbound queue
    News = 0x0020,
    Tic = 0x0040,
    InternetMail = 0x0080,
    ImportBad = 0x0100,   // toss the bad messages again
    BuiltInOnly = 0x2000, // pass over the external processing commands
    NoRefresh = 0x8000,   // no blank log line and no new outbound pane at the end
};

constexpr MailSteps operator|(MailSteps a, MailSteps b)
{
    return static_cast<MailSteps>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}

constexpr MailSteps& operator|=(MailSteps& a, MailSteps b)
{
    return a = a | b;
}

constexpr bool HasAny(MailSteps steps, MailSteps wanted)
{
    return (static_cast<uint16_t>(steps) & static_cast<uint16_t>(wanted)) != 0;
}
