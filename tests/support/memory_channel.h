#pragma once

#include "comm/com.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>

// A channel whose far end is a script. The steps play in order, each when the one before it is done, and under
// a TestClock the waits in between take no time.
//
//     line.Feed("\r").Expect("Name: ").Feed("Ann\r").Wait(5 * OneSecond).HangUp();
//     session.Run();
//     EXPECT_TRUE(line.Has("Welcome"));
class MemoryChannel : public TCom {
public:
    // The far end sends these bytes.
    MemoryChannel& Feed(std::string_view bytes)
    {
        return Then([this, text = std::string(bytes)] { Incoming += text; });
    }

    // It waits until it has been sent this text, somewhere behind what the last Expect found.
    MemoryChannel& Expect(std::string_view text)
    {
        return Until([this, wanted = std::string(text)] {
            const size_t position = Sent.find(wanted, Matched);
            if (position != std::string::npos)
                Matched = position + wanted.size();
            return position != std::string::npos;
        });
    }

    MemoryChannel& Wait(int64_t hundredths)
    {
        Then([this, hundredths] { Alarm = TimerSet(hundredths); });
        Until([this] { return TimeUp(Alarm); });
        return Then([this] { Alarm = Never; });
    }

    // It hangs up once all that it sent has been read, and the reader wants more.
    MemoryChannel& HangUp()
    {
        Then([this] { Starved = false; });
        Until([this] { return Starved; });
        return Then([this] { CarrierUp = false; });
    }

    MemoryChannel& Then(std::function<void()> action)
    {
        return Until([action = std::move(action)] { return action(), true; });
    }

    MemoryChannel& Until(std::function<bool()> done)
    {
        Script.push_back(std::move(done));
        Play();
        return *this;
    }

    bool Finished() const { return Script.empty(); }
    bool Has(std::string_view text) const { return Sent.find(text) != std::string::npos; }
    std::string TakeSent() { return Matched = 0, std::exchange(Sent, {}); }

    bool Carrier() override { return Play(), CarrierUp; }

    bool CarrierUp = true;
    std::string Sent;     // all that has left the send buffer
    std::string Incoming; // on its way to the receive buffer
    // For a far end that computes its answers: called with every write, and may add to Incoming.
    std::function<void(std::string_view)> OnSend;

protected:
    void Receive() override
    {
        Play();
        QueueInput(std::string_view(Incoming).substr(0, RxCapacity));
        Incoming.erase(0, RxCapacity);
    }

    void Transmit(std::string_view bytes) override
    {
        if (!CarrierUp)
            return;
        Sent += bytes;
        if (OnSend)
            OnSend(bytes);
        Play();
    }

    Wakeup PrepareToSleep(Deadline deadline) override
    {
        const size_t steps = Script.size();
        Starved = Incoming.empty();
        Play();
        if (!Incoming.empty() || Script.size() != steps)
            return {-1, TimerSet(0)};
        // Nothing could ever end this sleep. A test should fail, not hang.
        if (std::min(deadline, Alarm) == Never && std::exchange(CarrierUp, false))
            return {-1, TimerSet(0)};
        return {-1, std::min(deadline, Alarm)};
    }

private:
    void Play()
    {
        if (std::exchange(Playing, true))
            return;
        while (!Script.empty() && Script.front()())
            Script.pop_front();
        Playing = false;
    }

    std::deque<std::function<bool()>> Script;
    size_t Matched = 0;
    Deadline Alarm = Never;
    bool Starved = false;
    bool Playing = false;
};
