#pragma once

#include "comm/com.h"

#include <functional>
#include <random>
#include <semaphore>
#include <thread>

// Two programs joined by a line in memory. They take turns, so a run is the same every time, and the clock
// moves only while both are waiting.
//
//     MemoryLine().Run([](TCom& com) { Call(com); }, [](TCom& com) { Answer(com); });
class MemoryLine {
public:
    using Program = std::function<void(TCom&)>;

    // Returns when both have. The carrier stays up for the one that takes longer.
    void Run(const Program& first, const Program& second)
    {
        std::jthread other([&] { Ends[1].Run(second); });
        Ends[0].Turn.release();
        Ends[0].Run(first);
    }

    // About one byte in `rarity` is changed or lost from now on.
    void AddNoise(unsigned seed, unsigned rarity)
    {
        Random.seed(seed);
        NoiseRarity = rarity;
    }

    TestClock Clock;
    size_t CutAfter = SIZE_MAX; // the carrier drops when so many bytes have passed
    std::string Traffic;        // all that both sides wrote, in order

private:
    class End : public TCom {
    public:
        End(MemoryLine& line, End* other) : Line(line), Other(*other) {}

        bool Carrier() override { return Line.Traffic.size() < Line.CutAfter; }

        void Run(const Program& program)
        {
            Turn.acquire();
            program(*this);
            Finished = true;
            Other.Turn.release();
        }

        std::binary_semaphore Turn{0};

    private:
        // How far a sender may run ahead of its receiver.
        static constexpr size_t InFlight = 4096;

        void Receive() override
        {
            QueueInput(std::string_view(Incoming).substr(0, RxCapacity));
            Incoming.erase(0, RxCapacity);
        }

        void Transmit(std::string_view bytes) override
        {
            if (!Carrier())
                return;
            Line.Traffic += bytes;
            Other.Incoming += Line.Disturbed(bytes);
            if (Other.Incoming.size() > InFlight)
                Yield(TimerSet(0));
        }

        Wakeup PrepareToSleep(Deadline deadline) override
        {
            while (!Awake(deadline) && !Other.Finished) {
                if (Other.Awake(Other.WakesAt))
                    Yield(deadline);
                else
                    Line.Clock.Advance(std::min(deadline, Other.WakesAt) - TimerSet(0));
            }
            return {-1, Awake(deadline) ? TimerSet(0) : deadline};
        }

        bool Awake(Deadline deadline) { return !Incoming.empty() || TimeUp(deadline) || !Carrier(); }

        void Yield(Deadline wakesAt)
        {
            if (Other.Finished)
                return;
            WakesAt = wakesAt;
            Other.Turn.release();
            Turn.acquire();
        }

        MemoryLine& Line;
        End& Other;
        std::string Incoming;
        Deadline WakesAt = 0;
        bool Finished = false;
    };

    std::string Disturbed(std::string_view bytes)
    {
        std::string result;
        for (const char byte : bytes) {
            if (NoiseRarity == 0 || Random() % NoiseRarity != 0)
                result += byte;
            else if (Random() % 2 == 0)
                result += static_cast<char>(Random());
        }
        return result;
    }

    std::mt19937 Random;
    unsigned NoiseRarity = 0;
    End Ends[2]{{*this, Ends + 1}, {*this, Ends}};
};
