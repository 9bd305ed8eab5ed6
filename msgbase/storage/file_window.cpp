#include "msgbase/storage/file_window.h"

namespace {

constexpr uint64_t WindowSize = 64 * 1024;

} // namespace

std::string_view FileWindow::Bytes(uint64_t offset, uint64_t length)
{
    return From(offset, length).substr(0, length);
}

std::optional<uint64_t> FileWindow::FindNul(uint64_t offset)
{
    for (std::string_view bytes; !(bytes = From(offset, 1)).empty(); offset += bytes.size()) {
        if (const size_t position = bytes.find('\0'); position != std::string_view::npos)
            return offset + position;
    }
    return std::nullopt;
}

void FileWindow::Forget()
{
    Buffer.clear();
    ReadError = false;
}

// All that the buffer holds from `offset` on, after moving it there if that is too little.
std::string_view FileWindow::From(uint64_t offset, uint64_t atLeast)
{
    if (offset < Start || offset + atLeast > Start + Buffer.size()) {
        auto bytes = Source.ReadAt(offset, std::max(atLeast, WindowSize));
        ReadError |= !bytes;
        Buffer = std::move(bytes).value_or("");
        Start = offset;
    }
    return std::string_view(Buffer).substr(offset - Start);
}
