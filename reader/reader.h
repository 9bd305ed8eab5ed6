#pragma once

#include "reader/area.h"
#include "reader/area_list.h"
#include "reader/draft.h"
#include "reader/shown_message.h"
#include "window/keyboard/keys.h"

// The reader's main loop: one area, one message of it on the screen, and the keys that move on from there.
// It stays in the directory where it was started, which is where reader.out is written.
class TReader {
public:
    explicit TReader(const TConfig& config);

    // Until the operator quits or the terminal is lost.
    void Run();

private:
    void Obey(KeyCode key);
    void ObeyInBase(KeyCode key, TMsgBase& base);

    void ChangeArea();
    // Shows the message that the operator read last here or, with `unreadFirst`, the one after it.
    void ResumeReading(bool unreadFirst);
    void StorePointer() const;
    // Loads a message, with its text at the top.
    void GoTo(uint32_t number);
    void GoToNeighbour(uint32_t number, bool (TMsgBase::*step)(uint32_t&));

    void Write(Draft draft);
    void Reply(Quoting quoting);

    const TConfig& Cfg;
    ReaderArea Area;
    TScan Scan;
    uint32_t Number = 0; // of the message shown
    TShownMessage Message;
    bool ShowKludges = false;
    bool Quit = false;
};
