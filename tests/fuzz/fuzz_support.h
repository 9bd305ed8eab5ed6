#pragma once
// What the fuzz targets share. Each input is tried in a fresh, empty working directory under a clock that waits
// for nothing, so that a time-out costs no time and no input can touch what the last one left.

#include "records/support/clock.h"
#include "records/support/log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_TARGET(input)                                                                                             \
    static void FuzzOne(std::string_view input);                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                                            \
    {                                                                                                                  \
        const FuzzRun run;                                                                                             \
        FuzzOne({reinterpret_cast<const char*>(data), size});                                                          \
        return 0;                                                                                                      \
    }                                                                                                                  \
    static void FuzzOne(std::string_view input)

// Empties the scratch directory and enters it; goes back out afterwards.
class FuzzRun {
public:
    FuzzRun();
    ~FuzzRun();
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

private:
    TestClock Clock;
};

// The pieces of an input between lines that hold only "=====". A fuzzer finds the separator quickly, and seeds stay
// readable.
std::vector<std::string_view> Pieces(std::string_view input, size_t count);

// Writes a file, and the directories that lead to it.
void PutFile(std::string_view path, std::string_view contents);

// A log that keeps nothing, but still formats every message, so that what it is handed is checked too.
class NullLog : public TLog {
protected:
    void WriteMessage(std::string_view message) override { Length += message.size(); }

private:
    size_t Length = 0;
};
