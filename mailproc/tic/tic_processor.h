#pragma once

#include "mailproc/pass_display.h"
#include "records/config/config.h"
#include "records/support/log.h"

struct Tic;

// Distributes the files of file echoes. Each file arrives with a TIC, is checked against it, filed in its
// area and passed on to the area's other links. It leaves the inbound last, so a kill may repeat a file and
// never loses one. A TIC that is refused is renamed to *.bad, and its file stays where it is.
class TTicProcessor {
public:
    TTicProcessor(const TConfig& config, TLog& log, TPMList* list = nullptr) : Cfg(config), Log(log), Display(list) {}

    std::string Inbound;

    // Tries each TIC of Inbound once, oldest first, under the pass lock.
    void Import();

private:
    struct Arrival;
    enum class Outcome { Done, Refused, TryAgain };

    // tic_processor.cpp
    Outcome ImportTic(Arrival& arrival);
    bool Check(Arrival& arrival);
    bool CheckCrc(Arrival& arrival);
    void NoteInList(Arrival& arrival, std::string_view remark);
    void Delete(const Arrival& arrival);
    void SetAside(const std::string& ticPath);

    // filing.cpp
    bool CopyToArea(const Arrival& arrival);
    void DeleteReplaced(const Arrival& arrival);
    bool EnterInFileBase(Arrival& arrival);

    // hatch.cpp
    bool Forward(const Arrival& arrival);
    bool Hatch(Tic tic, const std::string& filePath, NetAddress destination);

    const TConfig& Cfg;
    TLog& Log;
    PassDisplay Display;
};
