#pragma once

#include "records/config/config.h"

// The system 2:999/1 in the working directory, which takes mail and human callers alike, with an inbound directory
// for each kind of caller.
inline void ConfigureHomeSystem(TConfig& cfg)
{
    cfg.Default();
    cfg.Addresses.Clear();
    cfg.Addresses.Add("2:999/1");
    cfg.SystemName = "Home";
    cfg.SysopName = "Ann";
    cfg.NodelistPath = "./";
    cfg.NormalInbound = "normal/";
    cfg.KnownInbound = "known/";
    cfg.ProtectedInbound = "protected/";
    cfg.UseEMSI = cfg.UseWaZOO = cfg.IemsiLogins = 1;
}
