#pragma once

// Whose a private mail is. Ask about the header as it is stored: a gateway's kludges name other people.

#include "bbs/messages/reading.h"

// To the nearest mail to or from the user.
bool FindOwnMail(TMsgBase& base, uint32_t& number, Direction direction, const USER& user);
// Loads a mail for the screen if it is to or from the user.
bool LoadOwnMail(TMsgBase& base, uint32_t number, const USER& user);
// The user without the alias, which does not count for listing and erasing.
MessageReader ByLoginName(const USER& user);

enum class Erased { Yes, Failed, NotOwn };

// Erases the mail if `reader` is a party to it. No other line can give the number away in between.
Erased EraseOwnMail(TMsgBase& base, uint32_t number, const MessageReader& reader);
