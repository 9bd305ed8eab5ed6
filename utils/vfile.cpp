/*
 * Turns the command line into a Request and runs the chosen steps on the file base. The options
 * only set flags, so the steps run in the fixed order of RunVfile, and each at most once, however
 * the options are arranged. No step's outcome is tested before the next one begins; errors reach
 * the exit status through the shared Report.
 */
#include "records/config/config.h"
#include "records/support/text.h"
#include "utils/file_maintenance.h"
#include "utils/programs.h"

namespace {

const UtilityTexts Texts{"VFILE",
                         "File",
                         "\r\n",
                         {
                             "-U[K]     Update FILEBASE",
                             "          K=Keep file date",
                             "-I        Import from FILES.BBS",
                             "-E        Export to FILES.BBS",
                             "-P[K]     Pack (compress) file base",
                             "          K=Purge",
                             "-K<d>     Purge files that are <d> days old",
                             "-L        Create a list of available files",
                             "-C<n>     Multiline descriptions begin at column <n>",
                             "-S<c>     Use <c> as the identifier of a multiline description",
                         }};

// No file is as old as this.
constexpr int64_t NeverPurge = UINT16_MAX;

struct Request {
    bool Update = false, Import = false, Purge = false, Pack = false, Export = false, List = false;
    UploadDates Dates = UploadDates::Today;
    int64_t Days = NeverPurge;
    ListStyle Style;
};

Request ReadRequest(const OptionLine& line)
{
    Request request;
    for (const auto& option : line.Options) {
        switch (option.Letter) {
        case 'I': request.Import = true; break;
        case 'E': request.Export = true; break;
        case 'L': request.List = true; break;
        // A column beyond the range ends at its limit: -C70000 gives 65535.
        case 'C': request.Style.Column = std::clamp<int64_t>(LeadingNumber(option.Value), 0, UINT16_MAX); break;
        case 'S':
            if (!option.Value.empty())
                request.Style.Symbol = option.Value.front();
            break;
        case 'U':
            request.Update = true;
            if (option.FollowedBy('K'))
                request.Dates = UploadDates::OfTheFile;
            break;
        case 'P':
            request.Pack = true;
            // Only ever adds the purge, so that in "-K30 -P" the later option does not take back
            // the earlier one.
            request.Purge |= option.FollowedBy('K');
            break;
        case 'K':
            request.Purge = true;
            // -K30 sets 30 days. Without a digit the limit stays at NeverPurge, about 179 years,
            // so a forgotten number does not become a short limit. The same holds for -PK without
            // a -K of its own.
            if (!option.Value.empty() && IsDigit(option.Value.front()))
                request.Days = LeadingNumber(option.Value);
            break;
        }
    }
    return request;
}

} // namespace

int RunVfile(const Words& words)
{
    Report report(Texts);
    if (words.empty())
        return report.Help();

    const OptionLine line(words);
    const Request request = ReadRequest(line);
    // Must come before EnterSystem changes the directory, so that the list belongs to the one the
    // program was started in.
    const std::string listFile = AbsolutePath("bbslist.txt");
    TConfig config;
    if (!EnterSystem(config, line.ConfigFile, report))
        return report.Finish();

    FileMaintenance maintenance(report);
    if (request.Update)
        maintenance.Update(request.Dates);
    if (request.Import)
        maintenance.Import();
    if (request.Purge)
        maintenance.Purge(request.Days);
    if (request.Pack)
        maintenance.Pack();
    // The export and the list come last, to show the file base as the other steps left it.
    if (request.Export)
        maintenance.Export(request.Style);
    if (request.List)
        maintenance.List(listFile);
    return report.Finish();
}
