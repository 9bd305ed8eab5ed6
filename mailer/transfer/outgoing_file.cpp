/*
 * Opens a file for sending, fixes its facts at that moment and serves reads from a window held in
 * memory. Small blocks thus seldom need the disk, and going back within the window costs no read.
 */
#include "mailer/transfer/outgoing_file.h"

#include "records/support/path.h"

#include <sys/stat.h>

namespace {

constexpr size_t ReadAhead = 64 * 1024;

} // namespace

OutgoingFile::OutgoingFile(std::string_view path, std::string_view name) : Source(AdjustPath(path), OpenMode::Read)
{
    struct stat status = {};
    // A failed open ends here too. The size is checked before it is narrowed to 32 bits.
    if (fstat(Source.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > MaxTransferSize) {
        Source.Close();
        return;
    }
    Facts = {std::string(name.empty() ? BareName(path) : name), static_cast<uint32_t>(status.st_size), status.st_mtime,
             status.st_mode};
}

std::optional<std::string_view> OutgoingFile::Read(uint32_t position, size_t length)
{
    if (position >= Size())
        return "";
    const size_t left = Size() - position;
    length = std::min(length, left);
    if (position < WindowStart || position + length > WindowStart + Window.size()) {
        Window.resize(std::min(std::max(length, ReadAhead), left));
        WindowStart = position;
        if (Source.ReadAt(position, Window.data(), Window.size()) != std::ssize(Window)) {
            // A partly filled window must not serve the next call as if it held file data.
            Window.clear();
            return std::nullopt;
        }
    }
    return std::string_view(Window).substr(position - WindowStart, length);
}
