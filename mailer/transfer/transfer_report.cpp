#include "mailer/transfer/transfer_report.h"

#include "records/support/text.h"

namespace {

constexpr uint64_t BitsPerCharacter = 10;
// A protocol gets about nine tenths out of the line.
constexpr uint64_t UsefulSecondsPerMinute = 54;

} // namespace

void LogStart(const TransferLine& line, std::string_view verb, std::string_view name, uint32_t size)
{
    const uint64_t seconds = line.Speed < BitsPerCharacter ? 0 : size * BitsPerCharacter / line.Speed;
    const uint64_t minutes = (seconds + UsefulSecondsPerMinute - 1) / UsefulSecondsPerMinute;
    line.Log(" %s %s; %ldb, %d min.", verb, name, size, minutes);
}

void LogDone(const TransferLine& line, std::string_view outcome, std::string_view path, uint32_t size, uint32_t cps)
{
    const uint64_t lineRate = line.Speed / BitsPerCharacter;
    line.Log("+CPS: %lu (%lu bytes)  Efficiency: %d%%", cps, size, lineRate == 0 ? 0 : cps * uint64_t{100} / lineRate);
    line.Log("+%s %s", outcome, strupr(path));
}

uint32_t CharactersPerSecond(uint32_t bytes, time_t started)
{
    return static_cast<uint32_t>(bytes / std::max<time_t>(Now() - started, 1));
}

ProgressDisplay::ProgressDisplay(TProgress* hook, TransferDirection direction, std::string_view name, uint32_t size,
                                 uint32_t block) :
    Hook(hook)
{
    if (!Hook)
        return;
    Hook->Direction = direction;
    (Sending() ? Hook->SendName : Hook->RecvName) = name;
    (Sending() ? Hook->SendSize : Hook->RecvSize) = size;
    Store(0, block);
    Hook->Begin();
}

ProgressDisplay::~ProgressDisplay()
{
    if (Hook)
        Hook->End();
}

void ProgressDisplay::Update(uint32_t position, size_t block)
{
    if (!Hook)
        return;
    Store(position, block);
    Hook->Update();
}

void ProgressDisplay::Store(uint32_t position, size_t block)
{
    (Sending() ? Hook->SendPos : Hook->RecvPos) = position;
    (Sending() ? Hook->SendBlock : Hook->RecvBlock) = static_cast<uint32_t>(block);
}
