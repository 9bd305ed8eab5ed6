#pragma once

// The areas that are created when a trusted link sends a tag that is not known here.

#include "mailproc/toss/areas_bbs.h"
#include "records/nodes/nodes.h"

// Whether echomail from this node may create an area for the tag, which is in upper case.
bool MayCreateArea(const NODES& node, std::string_view tag);

// The record of the new area for echomail from `sender`. No area, special or listed, has its key or its base,
// and the base's name is harmless whatever the tag holds.
MESSAGE DescribeNewArea(const TConfig& config, std::string_view tag, const std::vector<AreasBbsEntry>& listed,
                        NetAddress sender);
