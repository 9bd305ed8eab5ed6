#include "window/keyboard/keyboard.h"

#include "window/controls/menu_tree.h"
#include "window/keyboard/key_decoder.h"
#include "window/screen/terminal.h"

#include <deque>

namespace {

// How long the rest of an escape sequence may take to arrive.
constexpr int64_t SequenceWait = OneSecond / 20;

// Holds whole keys only. Sequences are decoded on the way in, so a key that is reported as waiting can
// always be had at once.
std::deque<KeyCode> KeyQueue;

std::optional<char> ReadByteUntil(Deadline deadline)
{
    for (;;) {
        if (const auto byte = Terminal::ReadByte())
            return byte;
        if (Terminal::Lost() || TimeUp(deadline))
            return std::nullopt;
        pollfd input{Terminal::Input(), POLLIN, 0};
        PollUntil({&input, 1}, deadline);
    }
}

// Queues the key that begins with `first`, and one more if that had to be read to find the end of this one.
void QueueTypedKey(char first)
{
    for (std::string bytes{first}; !bytes.empty();) {
        const DecodedKey key = DecodeKey(bytes);
        if (const auto next = key.Unfinished ? ReadByteUntil(TimerSet(SequenceWait)) : std::nullopt) {
            bytes += *next;
            continue;
        }
        if (key.Code)
            kbput(*key.Code);
        bytes.erase(0, key.Length);
    }
}

} // namespace

bool kbhit()
{
    videoupdate();
    const size_t before = KeyQueue.size();
    while (KeyQueue.size() == before) {
        const auto byte = Terminal::ReadByte();
        if (!byte)
            return false;
        QueueTypedKey(*byte);
    }
    return true;
}

bool kbmhit()
{
    return !KeyQueue.empty() || kbhit();
}

void kbput(KeyCode key)
{
    KeyQueue.push_back(key);
}

KeyCode getxch()
{
    for (;;) {
        const bool queued = !KeyQueue.empty();
        const KeyCode key = NextKey();
        if (queued || KeyboardDescriptor() < 0 || !RunHotKey(key))
            return key;
    }
}

KeyCode NextKey()
{
    videoupdate();
    // The wait is renewed now and then in case a signal abandoned the terminal just before it began.
    while (KeyQueue.empty() && KeyboardDescriptor() >= 0)
        WaitForKey(TimerSet(OneSecond));
    if (KeyQueue.empty())
        return Key::Esc;

    const KeyCode key = KeyQueue.front();
    KeyQueue.pop_front();
    return key;
}

bool WaitForKey(Deadline deadline, int line)
{
    if (kbmhit() || TerminalLost())
        return true;
    pollfd sources[]{{KeyboardDescriptor(), POLLIN, 0}, {line, POLLIN, 0}};
    PollUntil(sources, deadline);
    return kbmhit() || TerminalLost();
}

int KeyboardDescriptor()
{
    return Terminal::Input();
}

bool TerminalLost()
{
    return Terminal::Lost();
}

void AbandonTerminal()
{
    Terminal::Abandon();
}
