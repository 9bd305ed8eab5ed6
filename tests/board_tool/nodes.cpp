/*
 * Offers the node records, the list of nodelists, the node flags and the OK files as tables for
 * Serve. Each adapter finds its directory through the Scope and names its columns, the first being
 * the key that Change searches for. Nodes and nodelists share the nodelist directory, the other
 * two lie in the system directory.
 */
#include "records/nodes/nodes.h"
#include "records/nodes/node_flags.h"
#include "records/nodes/ok_file.h"
#include "tests/board_tool/table.h"

namespace {

std::string NodelistDirectory(const Scope& scope)
{
    return scope.Config.InSystemDirectory(scope.Config.NodelistPath);
}

struct Nodes : TNodes {
    explicit Nodes(const Scope& scope) : TNodes(NodelistDirectory(scope)) {}
    FieldList Named()
    {
        return FIELDS(Address, SystemName, SysopName, Location, Speed, Phone, NodelistFlags, DialCommand,
                      SessionPassword, AreaMgrPassword, OutPacketPassword, InPacketPassword, TicPassword, RemapMail,
                      NewEchoMail, AreasFilter, Compressor, ImportEMail, UseEMailAddress, EMailAddress, Pop3Password);
    }
};

struct NodelistEntries : RecordList<NODELIST> {
    explicit NodelistEntries(const Scope& scope) : Owner(NodelistDirectory(scope))
    {
        // The table works on a copy of the owner's list. Save puts the copy back first, since
        // SaveNodelist belongs to Owner and would not see the edits otherwise.
        Owner.LoadNodelist();
        List = Owner.Nodelists;
    }
    FieldList Named() { return FIELDS(Nodelist, Nodediff, Zone); }
    void New() { Fields() = {}; }
    bool Save()
    {
        Owner.Nodelists = List;
        return Owner.SaveNodelist();
    }

    TNodes Owner;
};

struct NodeFlags : TNodeFlags {
    explicit NodeFlags(const Scope& scope) : TNodeFlags(scope.System()) {}
    FieldList Named() { return FIELDS(Flags, Command); }
    // Clears every field, so that the second record of one add inherits nothing from the first.
    void New() { Fields() = {}; }
};

struct OkFiles : TOkFile {
    explicit OkFiles(const Scope& scope) : TOkFile(scope.System()) {}
    FieldList Named() { return FIELDS(Name, Path); }
    bool Delete()
    {
        // Compares with the record that Change has just found, and exactly, although that search
        // ignores case.
        return DeleteThose([&](const OKFILE& file) { return file.Name == Name; });
    }
};

const Offer Offers[] = {
    {"nodes", Serve<Nodes>},
    {"nodelists", Serve<NodelistEntries>},
    {"node_flags", Serve<NodeFlags>},
    {"ok_files", Serve<OkFiles>},
};

} // namespace
