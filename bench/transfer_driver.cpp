// Runs one file transfer on a serial device, and logs to transfer.log. It prints "ready" once the line is open.
//
//     transfer_driver DEVICE OPERATION PATH...

#include "comm/serial.h"
#include "mailer/transfer/transfer.h"
#include "records/support/signals.h"

#include <cstdio>
#include <vector>

namespace {

using Paths = std::vector<std::string_view>;

bool SendBatch(TTransfer& transfer, const Paths& paths)
{
    // all_of stops at the first file that fails, so the later ones are not tried. The call without
    // a path still follows, and does not affect the result.
    const bool sent = std::ranges::all_of(paths, [&](std::string_view path) { return transfer.SendZModem8K(path); });
    transfer.SendZModem();
    return sent;
}

bool ReceiveBatch(TTransfer& transfer, std::string_view directory)
{
    // A false from ReceiveZModem ends the batch whatever its reason, so one received file is
    // enough for success.
    int files = 0;
    while (transfer.ReceiveZModem(directory))
        ++files;
    return files > 0;
}

bool Run(TTransfer& transfer, std::string_view operation, const Paths& paths)
{
    if (operation == "send-z")
        return SendBatch(transfer, paths);
    if (operation == "receive-z")
        return ReceiveBatch(transfer, paths[0]);
    if (operation == "send-x")
        return transfer.SendXModem(paths[0]);
    if (operation == "send-1k")
        return transfer.Send1kXModem(paths[0]);
    return operation == "receive-x" && transfer.ReceiveXModem(paths[0]);
}

} // namespace

int main(int argc, char** argv)
{
    // Three arguments guarantee that paths[0] exists in Run. Exit code 2 means that no transfer
    // was tried, 1 that it failed.
    if (argc < 4)
        return 2;
    IgnoreWriteSignals();
    TSerial line;
    TLog log;
    line.Device = argv[1];
    if (!line.Initialize() || !log.Open("transfer.log"))
        return 2;
    std::puts("ready");
    // Into a pipe, stdout is buffered, so without the flush a waiting program would not see the
    // word yet.
    std::fflush(stdout);

    TTransfer transfer;
    transfer.Com = &line;
    transfer.Logger = &log;
    return Run(transfer, argv[2], {argv + 3, argv + argc}) ? 0 : 1;
}
