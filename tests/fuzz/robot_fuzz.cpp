// A request to Areafix or Raid: its first line is the subject, the rest its text.

#include "mailproc/mail_processor.h"
#include "msgbase/open_base.h"
#include "records/support/text.h"
#include "tests/fuzz/mail_board.h"

FUZZ_TARGET(input)
{
    if (input.empty())
        return;
    // The lowest bit chooses the robot: 'a' (0x61) gives raid, 'b' (0x62) areafix. The byte is
    // then dropped, so it never shows in the subject.
    const bool raid = input[0] & 1;
    input.remove_prefix(1);
    const size_t lineEnd = input.find('\n');
    const std::string_view subject = input.substr(0, lineEnd);
    // Without a line end the whole rest is the subject. The test for npos is needed because npos +
    // 1 wraps to 0, which would repeat the subject as text.
    const std::string_view text = lineEnd == std::string_view::npos ? "" : input.substr(lineEnd + 1);

    TConfig config;
    MakeMailBoard(config);
    {
        // The block lets go of the base before the processor starts.
        const auto netmail = OpenMsgBase(config, SpecialArea::NetMail);
        netmail->New();
        netmail->Header().From = "Sysop";
        netmail->Header().To = raid ? "raid" : "areafix";
        netmail->Header().Subject = subject;
        netmail->Header().FromAddress = "2:999/20";
        netmail->Header().ToAddress = "2:999/5";
        for (const std::string_view line : SplitFields(text, '\n'))
            netmail->Text.Add(line);
        (void)netmail->Add();
    }
    NullLog log;
    TMailProcessor processor(config, log);
    processor.ExportNetMail();
}
