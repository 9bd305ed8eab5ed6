#pragma once

// The questions about a user that both the registration and the menus ask. Each stores its answer in the user
// object, and none stores anything once the call is over.

#include "bbs/context.h"
#include "records/caller/text_id.h"

#include <cstddef>
#include <string>

constexpr size_t MaxPasswordLength = 15;

// These insist on an answer where the configuration requires one.
void AskCity(const BbsContext& context, unsigned inputFlags);
void AskCompany(const BbsContext& context);
void AskAddress(const BbsContext& context);
void AskPhone(const BbsContext& context);
void AskGender(const BbsContext& context);

void AskScreenLength(const BbsContext& context);
// Month first: 07-04-1970.
void SetBirthDate(const BbsContext& context);
// Shows "birthday" when that is today.
void CheckBirthday(const BbsContext& context);

// Shows the question and reads a password, which is empty once the call is over.
std::string ReadPassword(const BbsContext& context, TextId question, unsigned inputFlags);
// Has a new password typed again, and sets it if the two agree.
bool ConfirmPassword(const BbsContext& context, std::string_view password);

// Writes the user's record and tags. A failure is logged.
bool StoreUser(const BbsContext& context);
