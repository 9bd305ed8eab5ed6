#pragma once

#include "comm/com.h"
#include "comm/local/ansi_window.h"
#include "window/keyboard/keys.h"
#include "window/window.h"

// The operator's own screen and keyboard as a channel, so that the board runs on them unchanged. What is sent
// is drawn as ANSI text above a status line, and keys come back as a caller's terminal would send them.
// The carrier lasts until Alt-H is pressed or the terminal is lost.
class TScreen : public TCom {
public:
    ~TScreen() override;

    // Opens the windows, which stay for as long as this object lives.
    bool Initialize();

    bool Carrier() override;
    bool BytesReady() override;
    // With nothing received, the next key's character, untranslated.
    uint8_t ReadByte() override;
    // Never waits.
    size_t ReadBytes(std::span<char> destination) override;

    // Nothing is held back: bytes are drawn at once, and only showing them can wait for UnbufferBytes.
    void BufferByte(uint8_t byte) override;
    void BufferBytes(std::string_view bytes) override;
    void UnbufferBytes() override;

    void SetName(std::string_view name) override;
    void SetCity(std::string_view city) override;
    void SetLevel(std::string_view level) override;
    void SetTimeLeft(uint32_t seconds) override;
    void SetTime(time_t now) override;

protected:
    void Receive() override;
    void Transmit(std::string_view bytes) override;
    Wakeup PrepareToSleep(Deadline deadline) override;

private:
    KeyCode TakeKey();
    void CloseWindows();

    WindowHandle Window = NoWindow, StatusLine = NoWindow;
    AnsiWindow Display;
    bool CarrierUp = false;
    unsigned OutputCount = 0;
};
