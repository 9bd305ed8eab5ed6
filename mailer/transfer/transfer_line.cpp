#include "mailer/transfer/transfer_line.h"

#include "mailer/transfer/control_codes.h"

namespace {

// Long enough for a 1K packet at 300 bit/s.
constexpr int64_t DrainLimit = 40 * OneSecond;
constexpr size_t CancelLength = 5;

} // namespace

void TransferLine::Drain(int64_t hundredths) const
{
    const Deadline limit = TimerSet(DrainLimit);
    while (!TimeUp(limit) && Com->WaitForBytes(TimerSet(hundredths)))
        Com->ClearInbound();
}

void TransferLine::SendNow(std::string_view bytes) const
{
    if (AbortSession())
        return;
    Com->UnbufferBytes();
    Com->SendBytes(bytes);
}

void TransferLine::SendCancel() const
{
    SendNow(std::string(CancelLength, ascii::CAN) + std::string(CancelLength, '\b'));
}
