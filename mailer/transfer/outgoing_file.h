#pragma once

#include "mailer/transfer/file_offer.h"
#include "records/support/file.h"

// A file that is being sent. Its size is the one it had when it was opened.
class OutgoingFile {
public:
    // Without a name it is offered under its own.
    explicit OutgoingFile(std::string_view path, std::string_view name = {});

    // False when it cannot be read, or is too large for the protocols.
    explicit operator bool() const { return static_cast<bool>(Source); }
    const std::string& Path() const { return Source.Path(); }
    const FileOffer& Offer() const { return Facts; }
    uint32_t Size() const { return Facts.Size; }

    // Up to `length` bytes, fewer only at the end, and valid until the next call. Nothing after a read error
    // or when the file has shrunk: neither may pass for its end.
    std::optional<std::string_view> Read(uint32_t position, size_t length);

private:
    File Source;
    FileOffer Facts;
    std::string Window;
    uint32_t WindowStart = 0;
};
