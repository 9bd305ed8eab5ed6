#include "bbs/internet/host_link.h"

#include "bbs/terminal/embedded.h"

namespace {

// How soon a wait notices that the call is over.
constexpr int64_t Moment = OneSecond / 4;

} // namespace

THostLink::THostLink(TEmbedded& terminal) : Terminal(terminal)
{
    GiveUp = [&terminal] {
        terminal.Idle();
        return terminal.AbortSession();
    };
}

bool THostLink::IsLive()
{
    return !GiveUp() && (RxBytes() != 0 || Carrier());
}

void THostLink::WaitForEither()
{
    Terminal.UnbufferBytes();
    if (Carrier())
        SleepOn({this, &Terminal.RemoteCom}, TimerSet(Moment));
}

std::string THostLink::TakeBytes()
{
    const std::string bytes(BytesReady() ? PeekBytes() : "");
    SkipBytes(bytes.size());
    return bytes;
}

bool THostLink::ReceiveAll(const std::function<bool(std::string_view)>& take)
{
    for (Deadline silence = TimerSet(SilenceLimit); IsLive();) {
        if (WaitForBytes(TimerSet(Moment))) {
            if (!take(TakeBytes()))
                return false;
            silence = TimerSet(SilenceLimit);
        } else if (TimeUp(silence)) {
            return false;
        }
    }
    return !Terminal.AbortSession();
}
