#pragma once

#include "msgbase/msg_base.h"

// An area whose messages are forwarded and never stored. It keeps the last one added, and gives that back,
// as it was added, for any number; so the mail processor can treat it like any other area.
class PASSTHR : public TMsgBase {
public:
    bool IsOpen() const override { return true; }
    void Close() override {}

    void New() override { NewKeepingAddresses(); }
    bool ReadHeader(uint32_t /*number*/) override { return true; }
    bool GetHWM(uint32_t& mark) override;

private:
    bool AddLines(const TextLines& lines) override;
    bool ReadLines(uint32_t number, TextLines& lines, int width) override;
    void TakeHeader(const MessageHeader& other) override;
};
