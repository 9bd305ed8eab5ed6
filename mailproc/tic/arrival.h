#pragma once

#include "mailproc/own_address.h"
#include "mailproc/tic/tic.h"
#include "mailproc/tic/tic_processor.h"
#include "records/areas/echo_links.h"
#include "records/areas/file_areas.h"

// A TIC of the inbound, and what is found out about it on its way.
struct TTicProcessor::Arrival : Tic {
    Arrival(const TConfig& config, Tic tic, std::string_view ticPath) :
        Tic(std::move(tic)), TicPath(ticPath), InboundPath(JoinPath(DirectoryOf(ticPath), File)),
        Sender(ParseInOwnZone(config.Addresses, From)), FileData(config.SystemDirectory()),
        Links(config.SystemDirectory())
    {
    }

    // Neither this nor InboundPath is to be used before HasSafeNames.
    std::string FiledPath() const { return JoinPath(FileData.DownloadPath, File); }

    std::string TicPath, InboundPath;
    NetAddress Sender;
    TFileData FileData; // on its area
    TFilechoLink Links;
    std::string ListLine;
};
