#pragma once

#include "records/support/file.h"

// Reads a file through a buffer, for walks that would otherwise ask the system for every few bytes. What
// it returns is valid until its next call.
class FileWindow {
public:
    explicit FileWindow(const File& source) : Source(source) {}

    // Fewer bytes only at the end of the file or on a read error.
    std::string_view Bytes(uint64_t offset, uint64_t length);
    // Where the next NUL is; nothing when the file ends first.
    std::optional<uint64_t> FindNul(uint64_t offset);
    // All that the buffer already holds from `offset` on, or what a read from there gives; empty at the end.
    std::string_view Held(uint64_t offset) { return From(offset, 1); }

    template <Record T>
    std::optional<T> RecordAt(uint64_t offset)
    {
        const std::string_view bytes = Bytes(offset, sizeof(T));
        return bytes.size() == sizeof(T) ? std::optional(FromBytes<T>(bytes)) : std::nullopt;
    }

    // Whether a read has failed, which must not pass for the end of the file.
    bool Failed() const { return ReadError; }
    // For when the file has changed.
    void Forget();

private:
    std::string_view From(uint64_t offset, uint64_t atLeast);

    const File& Source;
    std::string Buffer;
    uint64_t Start = 0, Filled = 0; // Buffer may be longer than what it holds
    bool ReadError = false;
};
