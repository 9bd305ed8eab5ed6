// What a stranger sends to our receiving side of ZModem, Janus and X-modem. The first byte chooses which; Janus
// also has a file of its own to send meanwhile.

#include "mailer/transfer/janus.h"
#include "mailer/transfer/transfer.h"
#include "records/support/path.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/memory_channel.h"

FUZZ_TARGET(input)
{
    if (input.empty())
        return;
    const uint8_t choice = input[0] % 3;
    input.remove_prefix(1);
    BuildPath("In");
    NullLog log;
    MemoryChannel line;
    line.Feed(input).HangUp();

    if (choice == 0) {
        TTransfer transfer;
        transfer.Com = &line;
        transfer.Logger = &log;
        for (int file = 0; file < 100 && transfer.ReceiveZModem("In"); ++file) {
        }
    } else if (choice == 1) {
        TTransfer transfer;
        transfer.Com = &line;
        transfer.Logger = &log;
        (void)transfer.ReceiveXModem("In/file");
    } else {
        PutFile("Out/1.pkt", "a packet of ours");
        TFileQueue queue;
        queue.Name = "1.pkt";
        queue.Path = "Out/1.pkt";
        queue.DeleteAfter = true;
        (void)queue.Add();
        TFileQueue received;
        TJanus janus;
        janus.Com = &line;
        janus.Logger = &log;
        janus.InboundPath = "In";
        janus.SendQueue = &queue;
        janus.ReceivedQueue = &received;
        janus.Transfer();
    }
}
