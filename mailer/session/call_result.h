#pragma once

#include <cstdint>

// What a call turned out to be.
enum class CallResult : uint16_t {
    None,         // no mail system answered, or a mail-only event turned a human away
    Human,        // the bulletin board takes over
    MailSession,  // nothing was received
    MailReceived, // a mail session in which files arrived
    Ppp,          // the PPP command has run
};
