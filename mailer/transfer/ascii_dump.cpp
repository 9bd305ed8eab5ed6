/*
 * Sends a file as plain text in pieces of 64 bytes, looking between pieces for keys with which the
 * caller can pause or stop it.
 */
#include "mailer/transfer/outgoing_file.h"
#include "mailer/transfer/transfer.h"

namespace {

constexpr size_t TextBetweenKeys = 64;
constexpr int64_t PauseLimit = 60 * OneSecond;

// Holds the text back while characters that the caller typed are on the screen. False when the dump is to stop.
bool WaitOutTyping(TCom& com)
{
    const Deadline limit = TimerSet(PauseLimit);
    // Typing "ab" makes typed 2 and holds the text; two backspaces bring it back to 0 and the dump
    // resumes. Another control character stops it, as does the limit, which is set once for the
    // whole pause and not per key.
    for (int typed = 0; typed > 0 || com.BytesReady();) {
        com.UnbufferBytes();
        const uint8_t key = TimeUp(limit) ? 0 : com.ReadByteUntil(limit).value_or(0);
        if (key >= ' ') {
            com.SendByte(key);
            ++typed;
        } else if (key != '\b') {
            return false;
        } else if (typed > 0) {
            com.BufferBytes("\b \b");
            --typed;
        }
    }
    return true;
}

bool Dump(TCom& com, OutgoingFile& file)
{
    com.BufferBytes("\r\n");
    for (uint32_t position = 0; position < file.Size(); position += TextBetweenKeys) {
        const std::optional<std::string_view> text = file.Read(position, TextBetweenKeys);
        if (!text || !com.Carrier() || !WaitOutTyping(com))
            return false;
        com.BufferBytes(*text);
    }
    return true;
}

} // namespace

bool TTransfer::SendASCIIDump(std::string_view path)
{
    OutgoingFile file(path);
    const bool whole = file && Dump(*Com, file);
    Com->UnbufferBytes();
    return whole && !AbortSession();
}
