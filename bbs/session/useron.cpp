/*
 * Keeps one fixed slot per line in a shared file, and uses the Line field both as slot number and
 * as the cursor for stepping.
 */
#include "bbs/session/useron.h"

TUseron::TUseron(std::string_view directory) : FileName(AdjustPath(JoinPath(directory, "useron.dat"))) {}

bool TUseron::First()
{
    Line = 0;
    return Next();
}

bool TUseron::Next()
{
    // Empty slots hold 0 and so never match. Copying the found slot also moves the cursor.
    const auto found = RecordFile<USERON>(FileName).Find([&](const USERON& slot) { return slot.Line > Line; });
    if (found)
        static_cast<USERON&>(*this) = found->Value;
    return found.has_value();
}

// The position comes from this object's Line, not the record's, which lets Disable pass an empty
// record.
bool TUseron::WriteSlot(const USERON& record) const
{
    File file(FileName, OpenMode::OpenOrCreate);
    const FileLock lock = file.Lock();
    // A write past the end leaves the slots before it zero.
    return lock && Line != 0 && file.WriteAt((Line - 1) * sizeof(USERON), AsBytes(record));
}
