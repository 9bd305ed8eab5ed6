/*
 * Takes mail bundles out of the inbound directory one at a time and puts their packets there
 * instead. UnpackArcmail holds the pass lock and works through what NextBundle finds until one
 * bundle is unpacked and removed. A bundle that fails is renamed or remembered in StuckBundles, so
 * that the search moves on.
 */
#include "mailproc/mail_processor.h"
#include "mailproc/pass_lock.h"
#include "mailproc/toss/inbound_files.h"
#include "mailproc/work_directory.h"
#include "records/config/packer.h"

namespace {

// Some archivers expand wildcards themselves, and would unpack other bundles in this one's place.
bool IsSafeToUnpack(std::string_view name)
{
    return IsPlainFileName(name) && name.find_first_of("*?[") == std::string_view::npos;
}

} // namespace

bool TMailProcessor::IsArcmail() const
{
    return NextBundle().has_value();
}

bool TMailProcessor::UnpackArcmail()
{
    const FileLock pass = LockMailPass(Cfg, Log);
    if (!pass)
        return false;
    while (const auto name = NextBundle()) {
        const std::string path = JoinPath(Inbound, *name);
        // A bundle that was unpacked but cannot be removed is set aside too, or the next search
        // would find and unpack it again.
        if (UnpackBundle(*name) && RemoveFile(path))
            return true;
        SetBundleAside(path);
    }
    return false;
}

std::optional<std::string> TMailProcessor::NextBundle() const
{
    for (const std::string& name : ListDirectory(Inbound)) {
        if (!IsBundleName(name))
            continue;
        const std::string path = JoinPath(Inbound, name);
        if (!StuckBundles.contains(path) && IsRegularFile(path, Links::DoNotFollow) && !IsArriving(path))
            return name;
    }
    return std::nullopt;
}

bool TMailProcessor::UnpackBundle(std::string_view name)
{
    const std::string path = JoinPath(Inbound, name);
    TPacker packer(Cfg.SystemDirectory());
    if (!packer.CheckArc(path)) {
        Log.Write("!Unrecognized method for %s", name);
        return false;
    }
    Log.Write("#Unpacking %s (%s)", path, packer.Display);
    const WorkDirectory work(Inbound);
    // No archiver starts for a name with wildcards or without a work directory. The directory goes
    // on return, so the packets must be moved out first.
    if (IsSafeToUnpack(name) && work && packer.DoUnpack(path, work.Path(), "*.pk?") &&
        AdoptPackets(work.Path(), Inbound))
        return true;
    Log.Write("!Unable to unpack %s", path);
    return false;
}

void TMailProcessor::SetBundleAside(const std::string& path)
{
    const std::string aside = FreeBadBundlePath(Inbound);
    if (RenameFile(path, aside))
        return Log.Write(":Renamed %s in %s", path, aside);
    Log.Write("!Unable to remove %s", path);
    // Still under its old name, it would be found again at once and the loop in UnpackArcmail
    // would not end.
    StuckBundles.insert(path);
}
