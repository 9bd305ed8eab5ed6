// A TIC from a stranger, with the file that it announces.

#include "mailproc/tic/tic.h"
#include "mailproc/tic/tic_processor.h"
#include "tests/fuzz/mail_board.h"

FUZZ_TARGET(input)
{
    const auto pieces = Pieces(input, 2);
    const Tic tic = ParseTic(pieces[0]);
    if (tic.HasSafeNames())
        (void)ParseTic(TicText(tic));

    TConfig config;
    MakeMailBoard(config);
    PutFile("in/a.tic", pieces[0]);
    PutFile("in/tool.zip", pieces[1]);
    NullLog log;
    TTicProcessor processor(config, log);
    processor.Inbound = "in";
    processor.Import();
}
