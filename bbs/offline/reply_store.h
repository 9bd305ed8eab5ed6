#pragma once

#include "bbs/context.h"
#include "bbs/offline/reply.h"
#include "msgbase/msg_base.h"
#include "records/areas/message_areas.h"

#include <memory>

// The one way from a reply of any format into a message area. It tests the caller's rights, sees to it that the
// message goes under the caller's own name, and tells the caller what became of it.
class TReplyStore : BbsContext {
public:
    explicit TReplyStore(const BbsContext& context);

    // An empty key stands for an area that the format could not name.
    void Store(std::string_view areaKey, OfflineReply reply);
    // For a file in which there may be replies that cannot be read.
    void ReportDamage(std::string_view fileName);

    // Whether a reply was lost to a fault, and not to a rule. Its archive is then worth keeping.
    bool HasLosses() const { return Losses; }

private:
    // Loads the area, and is true when it takes the caller's messages.
    bool Admits(std::string_view areaKey);
    bool OpenArea();
    bool Add(MessageHeader header, TextLines text);
    TextLines AddKludges(const TextLines& text) const;
    void Confirm();
    void Skip(const OfflineReply& reply, std::string_view reason);

    TMsgData Data;
    std::unique_ptr<TMsgBase> Msg;
    std::string OpenKey; // of the area that Msg serves
    bool Losses = false;
};
