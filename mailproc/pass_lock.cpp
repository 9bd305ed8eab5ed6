#include "mailproc/pass_lock.h"

#include "records/config/config.h"

FileLock LockMailPass(const TConfig& config, TLog& log)
{
    const std::string path = config.InSystemDirectory("mailpass.lck");
    // Reading is enough for a lock, and works also when another account made the file.
    File file(path, OpenMode::Read);
    if (!file)
        file.Open(path, OpenMode::OpenOrCreate, PublicFile);
    FileLock lock = file.Lock();
    if (!lock)
        log.Write("!Unable to lock %s", path);
    return lock;
}
