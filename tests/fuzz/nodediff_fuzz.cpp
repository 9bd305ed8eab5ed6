// A nodediff applied to a list, and the list that comes of it compiled and looked up.

#include "mailproc/nodelist/compiler.h"
#include "mailproc/nodelist/nodediff.h"
#include "records/nodes/nodelist.h"
#include "records/nodes/nodes.h"
#include "tests/fuzz/mail_board.h"

namespace {

class NoStatus : public TStatus {};

} // namespace

FUZZ_TARGET(input)
{
    const auto pieces = Pieces(input, 2);
    NoStatus status;
    // The diff is applied directly here; the compiler below gets the same diff as a file.
    const auto list = ApplyNodediff(pieces[0], pieces[1], status);

    TConfig config;
    MakeMailBoard(config);
    // Set after MakeMailBoard, which resets the config and puts its node record under the default
    // path.
    config.NodelistPath = "nodes/";
    // If the diff does not apply, the list is compiled as it came.
    PutFile("nodes/nodelist.007", list.value_or(std::string(pieces[0])));
    PutFile("nodes/nodediff.014", pieces[1]);
    TNodes nodes("nodes");
    nodes.LoadNodelist();
    nodes.AddNodelist("nodelist", "nodediff", 0);
    // The compiler needs the saved entry to know which nodelist to take.
    if (!nodes.SaveNodelist())
        return;
    NullLog log;
    CompileNodelist(config, log, nullptr);
    // Looks up plain nodes, a node in another zone and, with 2:999/1.1, a point.
    for (const char* address : {"2:999/1", "2:999/20", "1:1/1", "2:999/1.1"}) {
        (void)FindInNodelists("nodes", ParseAddress(address));
        (void)nodes.Read(address, NodeLookup::WithNodelist);
    }
}
