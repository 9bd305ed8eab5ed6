// What a mail or news server answers: numbered replies, blocks of lines, and the messages in them.

#include "comm/line_protocol.h"
#include "msgbase/internet/address_header.h"
#include "msgbase/internet/internet_message.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/memory_channel.h"

FUZZ_TARGET(input)
{
    std::string name, address;
    ParseAddress(input, name, address);
    (void)IsInternetAddress(input);
    (void)EnvelopeAddress(input);
    (void)ParseInternetDate(input, MDATE{1, 1, 2000, 0, 0, 0});

    MemoryChannel line;
    // The line carries the whole input and then hangs up, so reading comes to an end.
    line.Feed(input).HangUp();
    LineProtocol server(line);
    MessageHeader header{};
    TextLines text;
    // All blocks go into this one message, so a later reply meets the state that earlier ones
    // left.
    IncomingMessage message(header, text, 79);
    for (int command = 0; command < 50 && server.IsUp(); ++command) {
        const ServerReply reply = server.Ask("COMMAND %d", command);
        if (reply.Code == 0)
            break;
        // Any code from 200 to 299 is taken to announce a block, whatever was asked; a block that
        // cannot be read ends the run.
        if (reply.Code / 100 == 2 && !server.ReadBlock([&](std::string_view each) { message.Take(each); }))
            break;
    }
}
