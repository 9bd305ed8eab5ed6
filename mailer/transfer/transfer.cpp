/*
 * Gives the session one call per file for each protocol. ZModem keeps state from call to call: the
 * handshake is made for the first file, and a call without a path ends the batch. The XModem and
 * YModem calls each stand alone, and send nothing if the file cannot be opened.
 */
#include "mailer/transfer/transfer.h"

#include "mailer/transfer/xmodem.h"

namespace {

constexpr size_t ZModemBlock = 1024;

bool SendWithXModem(const TransferLine& line, std::string_view path, size_t packetLength)
{
    OutgoingFile file(path);
    return file && xmodem::SendXFile(line, file, packetLength);
}

bool SendWithYModem(const TransferLine& line, std::string_view path, int descriptions)
{
    OutgoingFile file(path);
    return file && xmodem::SendDescription(line, file.Offer(), descriptions) &&
           xmodem::SendXFile(line, file, xmodem::LongPacket);
}

} // namespace

std::optional<std::string> TTransfer::ReceiveZModem(std::string_view directory, mode_t permissions)
{
    // Without a further file the result is empty but CutShort stays as it was. Only a file that
    // fails after this point sets it, and later successes do not clear it.
    if (!ZInitReceiver())
        return std::nullopt;
    std::optional<std::string> path = ZReceiveFile(directory, permissions);
    CutShort |= !path;
    return path;
}

bool TTransfer::SendZModem(std::string_view path, std::string_view name)
{
    return SendInBatch(ZModemBlock, path, name);
}

bool TTransfer::SendZModem8K(std::string_view path, std::string_view name)
{
    return SendInBatch(MaxSubpacket, path, name);
}

bool TTransfer::SendInBatch(size_t maxBlock, std::string_view path, std::string_view name)
{
    MaxBlock = maxBlock;
    // A receiver that missed the handshake gets a second chance when the file is announced.
    if (BatchCount == 0)
        ZInitSender(path.empty() ? Opening::OnlyListen : Opening::Wake);
    if (path.empty()) {
        ZEndSender();
        return false;
    }
    const SendResult result = ZSendFile(path, name);
    // Set before the test for failure, so that a failed call does not keep the answer of an
    // earlier one.
    Skipped = result == SendResult::Refused;
    if (result == SendResult::Failed)
        return false;
    // A refused file counts as well. After a failed first file the count is still 0, so the next
    // call repeats the handshake.
    ++BatchCount;
    return true;
}

std::optional<std::string> TTransfer::ReceiveXModem(std::string_view path)
{
    if (!xmodem::ReceiveXFile(*this, path))
        return std::nullopt;
    return std::string(path);
}

bool TTransfer::SendXModem(std::string_view path)
{
    return SendWithXModem(*this, path, xmodem::ShortPacket);
}

bool TTransfer::Send1kXModem(std::string_view path)
{
    return SendWithXModem(*this, path, xmodem::LongPacket);
}

bool TTransfer::SendYModem(std::string_view path)
{
    return SendWithYModem(*this, path, xmodem::MaxTries);
}

bool TTransfer::SendYModemG(std::string_view path)
{
    // Passes 1 to SendDescription where SendYModem passes MaxTries. The data goes out the same way
    // in both.
    return SendWithYModem(*this, path, 1);
}
