/*
 * Reads the options into a Request, enters the system directory and runs the chosen steps on the
 * message bases. Whatever the order of the options, the steps run as reindex, purge, pack and
 * link, all on one MessageMaintenance and one Report.
 */
#include "msgbase/storage/base_files.h"
#include "records/config/config.h"
#include "utils/message_maintenance.h"
#include "utils/programs.h"

namespace {

const UtilityTexts Texts{"VMBASE",
                         "Message",
                         "\n",
                         {
                             "-A<key>   Process the area <key> only",
                             "-I        Recreate index files",
                             "-P[K]     Pack (compress) message base",
                             "          K=Purge",
                             "-K[W]     Purge messages from info in MSG.DAT",
                             "          W=Use write date",
                             "-L        Link messages by subject",
                         }};

struct Request {
    std::optional<std::string_view> OnlyArea;
    bool Reindex = false, Purge = false, Pack = false, Link = false;
    // Names the header field that PurgeArea compares with an area's day limit. Only -KW changes
    // it, so -PK alone judges by arrival.
    MDATE MessageHeader::*Date = &MessageHeader::Arrived;
};

Request ReadRequest(const OptionLine& line)
{
    Request request;
    for (const auto& option : line.Options) {
        switch (option.Letter) {
        case 'A': request.OnlyArea = option.Value; break;
        case 'I': request.Reindex = true; break;
        case 'L': request.Link = true; break;
        case 'K':
            request.Purge = true;
            if (option.FollowedBy('W'))
                request.Date = &MessageHeader::Written;
            break;
        case 'P':
            request.Pack = true;
            request.Purge |= option.FollowedBy('K');
            break;
        }
    }
    return request;
}

} // namespace

int RunVmbase(const Words& words)
{
    Report report(Texts);
    if (words.empty())
        return report.Help();

    const OptionLine line(words);
    const Request request = ReadRequest(line);
    TConfig config;
    if (!EnterSystem(config, line.ConfigFile, report))
        return report.Finish();

    // Such notices become warnings, which leave the exit status as it is. The lambda refers to the
    // local report, so it may be called only while this function runs.
    WorkFileNotice = [&report](std::string_view text) { report.Warn("%s", text); };
    MessageMaintenance maintenance(config, request.OnlyArea, report);
    if (request.Reindex)
        maintenance.Reindex();
    if (request.Purge)
        maintenance.Purge(request.Date);
    if (request.Pack)
        maintenance.Pack();
    // Reply links are stored as message numbers, which packing can change, so linking comes after
    // it.
    if (request.Link)
        maintenance.Link();
    return report.Finish();
}
