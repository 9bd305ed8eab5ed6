#pragma once

#include "comm/serial.h"
#include "records/config/config.h"
#include "records/support/log.h"
#include "window/pane.h"

class TNodes;

enum class ModemResponse {
    None, // no complete line yet, or none that means anything
    Ok,
    Error,
    Ring,
    Connect,
    NoConnection, // NO CARRIER, NO ANSWER or BUSY
    Fax,
};

enum class DialResult {
    Dialled,
    NoNumber, // no digit to dial (a private node's "-Unpublished-"), an Internet-only node's "000-...", or an
              // address that nobody knows
    Down,     // the nodelist says that the node is down
    Held,     // the nodelist holds the node: its mail waits until it calls
    Refused,  // the number is not safe to dial
};

// What the log says of a node that is not called, with its address; nothing for a call that is placed.
std::string_view NotDialledNotice(DialResult result);

// The Hayes modem of a line, and the serial channel through which every session of that line talks. On a
// direct line there is no modem, and with Emulation set this object plays its part for the other end.
class TModem {
public:
    // Takes the line's device, speed and ring text from the configuration. A console shows the dialogue.
    TModem(const TConfig& cfg, TLog& log, bool daemon);
    ~TModem();

    // Opens the port afresh, at Speed.
    [[nodiscard]] bool Initialize();

    // Sends a command and a CR. Some characters pace it instead of being sent:
    //
    //     ^  raise DTR     v  drop DTR     `  short pause     ~  long pause     |  CR
    void SendCommand(std::string_view command);
    // Never waits. A CONNECT sets Speed.
    ModemResponse GetResponse();
    // Dials a node, given by its address, or a number. It says why it refuses a number, but not that there is
    // none: how often that bears repeating is the caller's choice.
    DialResult Poll(std::string_view target);

    std::string Device;
    std::string RingText = "RING";
    bool LockSpeed; // the port keeps its speed whatever the call's is
    bool Emulation = false;
    uint32_t Speed;
    TSerial Serial;
    // The last line that meant something beyond OK and ERROR, as the log has it: "No Carrier".
    std::string LastResponse;

private:
    void Echo(char byte);
    ModemResponse EndLine();
    ModemResponse Classify(std::string_view line) const;
    void Show(std::string_view line);
    std::string DialCommandFor(const TNodes& node) const;

    const TConfig& Cfg;
    TLog& Log;
    std::optional<Pane> Window;
    std::string Line;
};

// Whether a text to be dialled is a FidoNet address rather than a number.
constexpr bool IsNodeAddress(std::string_view target)
{
    return target.find_first_of("/:") != std::string_view::npos;
}

// Whether Poll would dial the target, or why not. It reads the node records and the nodelist.
DialResult CheckCallee(const TConfig& cfg, std::string_view target);
