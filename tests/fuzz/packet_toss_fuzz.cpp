// A mail packet from a stranger, tossed into the bases and exported again.

#include "mailproc/mail_processor.h"
#include "tests/fuzz/mail_board.h"

FUZZ_TARGET(input)
{
    TConfig config;
    MakeMailBoard(config);
    PutFile("in/0000abcd.pkt", input);
    NullLog log;
    TMailProcessor processor(config, log);
    processor.Inbound = "in";
    processor.Import();
    processor.ImportBad();
    processor.ExportNetMail();
}
