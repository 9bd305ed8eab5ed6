#pragma once

// What reading has in common in message areas, private mail and offline packets.

#include "bbs/context.h"
#include "msgbase/msg_base.h"
#include "msgbase/privacy.h"
#include "records/support/coded_text.h"

#include <memory>
#include <optional>

struct MESSAGE;
struct USER;

// The width at which the text of a message is read for the screen.
constexpr int ScreenTextWidth = 79;

MessageReader ReaderOf(const USER& user);

// The number of the message that the caller read last. Nothing in an area where the caller has never been.
std::optional<uint32_t> LastRead(const TUser& user, std::string_view areaKey);
// It reaches the disk with the user's record.
void StoreLastRead(TUser& user, std::string_view areaKey, uint32_t number);

// Null for a pass-through area, and for a base that cannot be opened, which is logged.
std::unique_ptr<TMsgBase> OpenAreaBase(const BbsContext& context, const MESSAGE& area);

enum class Direction { Forward, Backward };
using MessageTest = std::function<bool(const MessageHeader&)>;

// To the neighbouring message. Like FindMessage, it leaves `number` alone when there is none.
bool Step(TMsgBase& base, uint32_t& number, Direction direction);
// To the nearest message beyond `number` whose header passes the test, which is then the loaded header.
bool FindMessage(TMsgBase& base, uint32_t& number, Direction direction, const MessageTest& test);
// To the nearest one that the user may read.
bool FindReadable(TMsgBase& base, uint32_t& number, Direction direction, const USER& user);
// Loads a message for the screen if the user may read it. Otherwise the base holds no message afterwards.
bool LoadReadable(TMsgBase& base, uint32_t number, const USER& user);
// Sets or clears the received mark of a message to the user, and leaves all others alone. The message is loaded
// afresh for this, so that no flag that another process has stored meanwhile is undone.
bool MarkReceived(const BbsContext& context, TMsgBase& base, uint32_t number, bool received);

// The number at the start of an answer; 0 when there is none.
uint32_t NumberIn(std::string_view answer);

// Where a walk begins: its first message is the one next to `Beside`.
struct StartPoint {
    uint32_t Beside = 0;
    Direction Way = Direction::Forward;
    bool ByDefault = false; // the caller pressed Enter alone
};

// Asks for the first message, the last one, or a number. Enter starts behind `lastRead`.
StartPoint StartMessageQuestion(const BbsContext& context, TMsgBase& base, uint32_t lastRead, bool showNewHint);

// Asks until the number is in the base's range, and returns 0 when the caller gives up. `outOfRange` takes
// the number.
uint32_t AskNumberToErase(const BbsContext& context, TMsgBase& base, const CodedText& outOfRange);
