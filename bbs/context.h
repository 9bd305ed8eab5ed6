#pragma once

#include <cstdint>

class TConfig;
class TEmbedded;
class TLanguage;
class TLog;
class TProgress;
class TUser;

// What every object that serves a caller borrows from the session, which outlives them all. A class that
// derives from this can use the members by their names, and hand itself on to the objects it creates.
struct BbsContext {
    TEmbedded& Embedded;
    TLanguage& Language;
    TUser& User;
    const TConfig& Cfg;
    TLog& Log;
    TProgress* Progress = nullptr; // null without a console
    uint32_t Speed = 57600;        // bits per second
};
