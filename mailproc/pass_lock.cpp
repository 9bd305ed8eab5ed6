#include "mailproc/pass_lock.h"

#include "records/config/config.h"

namespace {

FileLock LockFile(const std::string& path, TLog& log)
{
    // Reading is enough for a lock, and works also when another account made the file.
    File file(path, OpenMode::Read);
    if (!file)
        file.Open(path, OpenMode::OpenOrCreate, PublicFile);
    FileLock lock = file.Lock();
    if (!lock)
        log.Write("!Unable to lock %s", path);
    return lock;
}

} // namespace

FileLock LockMailPass(const TConfig& config, TLog& log)
{
    return LockFile(config.InSystemDirectory("mailpass.lck"), log);
}

FileLock LockGateways(const TConfig& config, TLog& log)
{
    return LockFile(config.InSystemDirectory("gateways.lck"), log);
}
