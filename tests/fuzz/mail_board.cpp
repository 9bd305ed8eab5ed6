/*
 * Builds a small mail system for the fuzz targets: settings in the caller's config, and area, link
 * and node records on disk. The paths are relative, so it has to run inside the scratch directory
 * of a FuzzRun. The config itself is changed in memory and not saved here.
 */
#include "tests/fuzz/mail_board.h"

#include "records/areas/echo_links.h"
#include "records/areas/file_areas.h"
#include "records/areas/message_areas.h"
#include "records/nodes/nodes.h"
#include "records/support/path.h"

#include <cstdlib>

namespace {

// A board that could not be made would make every input look harmless.
void Require(bool done)
{
    if (!done)
        std::abort();
}

} // namespace

void MakeMailBoard(TConfig& config)
{
    // Comes first, since it would overwrite the settings below.
    config.Default();
    config.Addresses.Add("2:999/5");
    config.OutboundPath = "out/";
    config.NewAreasPath = "msg/";
    config.NetMailStorage = config.EMailStorage = config.BadStorage = config.DupesStorage = config.NewAreasStorage =
        StorageType::Jam;
    config.NetMailPath = "msg/netmail";
    config.SecureMail = 1;
    // Made before the records and bases that use them; the nodelist path is still the default one
    // here.
    for (const std::string_view directory :
         {std::string_view("in"), {"out"}, {"msg"}, {"files"}, config.NodelistPath.View()})
        Require(BuildPath(directory));

    TMsgData area;
    area.Key = area.EchoTag = "ECHO1";
    area.EchoMailKludges = 1;
    area.Storage = StorageType::Jam;
    area.Path = "msg/echo1";
    area.NormalizePaths();
    TEchoLink links;
    // Loaded under the area's EchoTag, which ties the links to the area.
    links.Load("ECHO1");
    links.AddString("2:999/20 2:999/30");
    Require(area.Add() && links.Save());

    TFileData files;
    files.Key = "TOOLS";
    files.EchoTag = "UTIL";
    files.DownloadPath = "files/";
    Require(files.Add());
    TFilechoLink fileLinks;
    fileLinks.Load("UTIL");
    fileLinks.AddString("2:999/20 2:999/30");
    Require(fileLinks.Update() && fileLinks.Save());

    // Only 2:999/20 gets a node record; 2:999/30 is linked without one.
    TNodes node(config.NodelistPath);
    node.Address = "2:999/20";
    node.InPacketPassword = "PKT";
    node.AreaMgrPassword = "Secret";
    node.TicPassword = "Secret";
    Require(node.Add());
}
