/*
 * Names are matched in IsCalled alone; the member tests combine its answers for To and From.
 */
#include "msgbase/privacy.h"

#include "records/support/text.h"

namespace {

bool IsCalled(const MessageReader& reader, std::string_view name)
{
    // Without the empty check, a message with a blank To would match a reader who has no RealName.
    return !name.empty() && (EqualsNoCase(name, reader.Name) || EqualsNoCase(name, reader.RealName));
}

} // namespace

bool MessageReader::IsReceiverOf(const MessageHeader& message) const
{
    return IsCalled(*this, message.To);
}

bool MessageReader::IsSenderOf(const MessageHeader& message) const
{
    return IsCalled(*this, message.From);
}

bool MessageReader::IsPartyTo(const MessageHeader& message) const
{
    return IsReceiverOf(message) || IsSenderOf(message);
}

bool MessageReader::MayRead(const MessageHeader& message) const
{
    return !message.Private || IsPartyTo(message);
}
