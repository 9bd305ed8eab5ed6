#include "records/config/events.h"
#include "records/config/packer.h"
#include "sample/sample.h"

bool WriteCompressors(const TConfig& config)
{
    TPacker zip(config.SystemPath);
    zip.Key = "Z";
    zip.Display = "ZIP";
    zip.Id = "504B0304";
    zip.Linux = 1;
    // Files are moved in without their directories, and no name is taken for a pattern.
    zip.PackCmd = "zip -q -j -m -nw %1 %2";
    // They come out in lower case and without directories, and unzip never stops to ask, not even for a password.
    zip.UnpackCmd = "unzip -qq -j -C -LL -o -P '' %1 %3";
    return zip.Add();
}

bool WriteEvents(const TConfig& config)
{
    constexpr uint16_t NoDay = 366;

    TEvents events(config);
    events.Title = "All day";
    events.Days.fill(1);
    events.Length = MinutesPerDay;
    events.LastDay = NoDay;
    events.SendNormal = events.SendCrash = events.SendDirect = events.SendImmediate = 1;
    events.ImportNormal = events.ImportKnown = events.ImportProtected = events.ExportMail = 1;
    events.StartImport = events.StartExport = 1;
    events.AllowRequests = 1;
    events.Add();
    return events.Save();
}
