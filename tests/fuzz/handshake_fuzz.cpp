// What a stranger's side of a call sends, from the first byte: EMSI and IEMSI packets, a YooHoo hello, or
// anything else. The first byte chooses the side and the settings.

#include "mailer/handshake/emsi_packet.h"
#include "mailer/handshake/hello_packet.h"
#include "mailer/session/detect.h"
#include "records/nodes/nodes.h"
#include "records/support/fields.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/home_system.h"
#include "tests/support/memory_channel.h"

FUZZ_TARGET(input)
{
    (void)ParseEmsiDat(input);
    CallerProfile profile;
    ParseEmsiIci(input, profile);
    if (input.size() >= sizeof(HELLO))
        (void)ParseHello(FromBytes<HELLO>(input));
    if (input.empty())
        return;
    const uint8_t choice = input[0];
    input.remove_prefix(1);

    TConfig config;
    ConfigureHomeSystem(config);
    config.UseJanus = choice & 1;
    if (choice & 2) {
        config.AnsiAtLogon = AnsiDetection::Auto;
        config.UseAvatar = Choice::Ask;
    }
    TNodes node;
    node.Address = "2:999/2";
    node.SessionPassword = "SECRET";
    (void)node.Add();

    NullLog log;
    MemoryChannel line;
    line.Feed(input).HangUp();
    TDetect detect(line, config, log);
    if (choice & 4) {
        detect.Remote.Add("2:999/2");
        (void)detect.RemoteMailer();
    } else {
        detect.Terminal();
    }
}
