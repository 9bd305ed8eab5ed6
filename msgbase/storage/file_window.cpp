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
    Filled = 0;
    ReadError = false;
}

// All that the buffer holds from `offset` on, after moving it there if that is too little. The buffer is
// reused, as a walk moves it often; a length that a damaged file gives is no more than the file has.
std::string_view FileWindow::From(uint64_t offset, uint64_t atLeast)
{
    if (offset < Start || offset + atLeast > Start + Filled) {
        uint64_t length = std::max(atLeast, WindowSize);
        if (length > WindowSize) {
            const uint64_t size = Source.Size();
            length = std::min(length, size - std::min(offset, size));
        }
        if (Buffer.size() < length)
            Buffer.resize(length);
        const ssize_t count = Source.ReadAt(offset, Buffer.data(), length);
        ReadError |= count < 0;
        Filled = std::max<ssize_t>(count, 0);
        Start = offset;
    }
    return std::string_view(Buffer.data(), Filled).substr(offset - Start);
}
