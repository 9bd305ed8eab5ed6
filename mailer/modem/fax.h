#pragma once

#include "comm/com.h"
#include "mailer/modem/fax_report.h"
#include "records/support/log.h"

// Receives a fax through a class 2 modem that has just announced one. Each page becomes a file of raw G3 data,
// faxNNNPP.fax, with the number of the fax and of the page.
class TFax {
public:
    // The speed at which the modem talks to the port during a fax.
    static constexpr uint32_t PortSpeed = 19200;

    TFax(TCom& com, TLog& log) : Com(com), Log(log) {}

    // True when the sender ended the call in good order. The pages that arrived are kept in any case.
    bool faxreceive();

    std::string Directory;

private:
    enum class Step { Continue = 0, HungUp = 4, Error = 5 }; // the numbers appear in the log

    Step get_fax_file(int page);
    bool ChooseNumber();
    Step faxmodem_receive_page();
    Step Await(const bool& seen);
    Step read_g3_stream(File& file);
    bool ReadPageData(File& file);
    Step ReadPostPage();
    Step EndOfCall() const;

    std::optional<uint8_t> ReadByte(Deadline deadline, bool needCarrier = false);
    std::string get_faxline(int64_t hundredths);
    void get_modem_result_code();

    TCom& Com;
    TLog& Log;
    FaxReport Modem;
    int FaxNumber = 0;
    int PagesStored = 0;
};
