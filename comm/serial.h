#pragma once

#include "comm/descriptor_channel.h"

#include <termios.h>

// The channel over a serial device, raw and with RTS/CTS flow control. Opening it writes the device's flags
// to serial.dbg in the working directory.
//
// A pseudo-terminal serves as well. It has no modem lines, so there the carrier is up while both ends are
// open, and dropping DTR closes this end.
class TSerial : public DescriptorChannel {
public:
    ~TSerial() override;

    // Opens Device with the settings below.
    bool Initialize();
    // False while the device is closed or has hung up. Only opening it again helps then.
    bool IsOpen();
    // A speed that a port cannot have, such as a modem's 14400, keeps the present one. There is always one stop bit.
    void SetParameters(uint32_t speed, unsigned dataBits, char parity, unsigned stopBits);
    void SetDTR(bool on);
    void SetRTS(bool on);

    // There is none while Abort is set, so that a session winds up.
    bool Carrier() override;
    // False for a pty, whose carrier only says whether it is open: after a hang-up that opens it again, such
    // as a modem's "v~^ATH", it is up without a call.
    bool HasCarrierLine() const { return HasModemLines; }

    std::string Device = "/dev/modem";
    uint32_t Speed = 19200;
    unsigned DataBits = 8;
    unsigned StopBits = 1;
    char Parity = 'N';

protected:
    ssize_t WriteSome(std::string_view bytes) override;
    Wakeup PrepareToSleep(Deadline deadline) override;

private:
    // The settings that the device had.
    std::optional<termios> OpenRaw();
    void Release();
    void Drain();
    void SetModemLine(int line, bool on);

    termios SavedSettings{};
    bool HasModemLines = true;
};
