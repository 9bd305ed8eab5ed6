/*
 * Opens a terminal device raw, sends over it, reports its carrier and puts the old settings back
 * at the end. Initialize releases what was open, lets OpenRaw open and set the device, and keeps
 * the settings found there for Release. OpenRaw also learns whether there are modem lines, and
 * SetDTR, SetRTS, Carrier and PrepareToSleep choose their way by that. RawSettings and
 * WithParameters only compute; nothing reaches the device before tcsetattr.
 */
#include "comm/serial.h"

#include "records/support/file.h"
#include "records/support/format.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Not every driver reports the loss of carrier as a hang-up, so a sleeper looks at the line this often.
constexpr int64_t CarrierCheck = OneSecond;
constexpr int64_t DrainLimit = 10 * OneSecond;
constexpr int64_t DrainCheck = 5;

constexpr std::pair<uint32_t, speed_t> PortSpeeds[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

tcflag_t CharacterSize(unsigned dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

termios WithParameters(termios settings, uint32_t speed, unsigned dataBits, char parity)
{
    for (const auto& [bitsPerSecond, code] : PortSpeeds) {
        if (bitsPerSecond == speed)
            cfsetspeed(&settings, code);
    }
    // The character size is a field of several bits, so the old one is cleared first: on Linux CS5
    // is 0, and setting it over CS8 would leave 8 bits.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD);
    settings.c_cflag |= CharacterSize(dataBits) | CREAD | HUPCL | CRTSCTS;
    if (parity == 'E')
        settings.c_cflag |= PARENB;
    // PARODD only picks the kind of parity and PARENB turns it on, so odd needs both. Any letter
    // but E and O gives no parity.
    if (parity == 'O')
        settings.c_cflag |= PARENB | PARODD;
    return settings;
}

// This also wipes the speed, which Linux keeps in c_cflag, so a speed must be put back before the
// result goes to the device.
termios RawSettings(termios settings)
{
    settings.c_iflag = settings.c_oflag = settings.c_lflag = 0;
    settings.c_cflag = CRTSCTS;
    // With no minimum, a read of an idle line would look like the end of the stream.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return settings;
}

std::string DescribeFlags(std::string_view title, const termios& settings)
{
    return Format("%s\n  c_iflag=%04o\n  c_oflag=%04o\n  c_cflag=%04o\n  c_lflag=%04o\n", title, settings.c_iflag,
                  settings.c_oflag, settings.c_cflag, settings.c_lflag);
}

void WriteDebugFile(const termios& found)
{
    File debug("serial.dbg", OpenMode::Truncate, PublicFile);
    (void)debug.Write(DescribeFlags("Before", found) + DescribeFlags("After", RawSettings(found)));
}

} // namespace

TSerial::~TSerial()
{
    Release();
}

bool TSerial::Initialize()
{
    Release();
    const std::optional<termios> found = OpenRaw();
    if (!found)
        return false;
    // Kept only here. SetDTR reopens through OpenRaw too but drops its result, which by then could
    // be this channel's own raw settings.
    SavedSettings = *found;
    WriteDebugFile(*found);
    return true;
}

std::optional<termios> TSerial::OpenRaw()
{
    // Opening must not wait for a carrier, and a hang-up must not signal this process.
    Adopt(open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios found{};
    if (Handle < 0 || tcgetattr(Handle, &found) != 0) {
        CloseHandle();
        return std::nullopt;
    }
    int lines = 0;
    // Only ENOTTY and EINVAL say that there are no such lines. Another error, such as EIO, leaves
    // the answer at true.
    HasModemLines = ioctl(Handle, TIOCMGET, &lines) == 0 || (errno != ENOTTY && errno != EINVAL);

    // All in one step: speed 0, even for a moment, would hang up a call.
    termios raw = RawSettings(found);
    // The speed found stays in force if Speed is not in PortSpeeds: with 9600 found and 14400
    // wanted, the port runs at 9600.
    cfsetspeed(&raw, cfgetospeed(&found));
    raw = WithParameters(raw, Speed, DataBits, Parity);
    tcsetattr(Handle, TCSANOW, &raw);
    return found;
}

void TSerial::Release()
{
    if (Handle < 0)
        return;
    // Queued bytes must leave first, or they would go out at the restored speed.
    Drain();
    tcsetattr(Handle, TCSANOW, &SavedSettings);
    CloseHandle();
}

// tcdrain would wait for ever for a modem that holds CTS low.
void TSerial::Drain()
{
    const Deadline deadline = TimerSet(DrainLimit);
    for (int queued = 0; ioctl(Handle, TIOCOUTQ, &queued) == 0 && queued > 0; Pause(DrainCheck)) {
        if (Lost || TimeUp(deadline)) {
            tcflush(Handle, TCOFLUSH);
            return;
        }
    }
}

// Changes the open device only. Speed, DataBits and Parity keep their values, and the next OpenRaw
// applies those.
void TSerial::SetParameters(uint32_t speed, unsigned dataBits, char parity, unsigned /*stopBits*/)
{
    termios settings{};
    if (tcgetattr(Handle, &settings) != 0)
        return;
    settings = WithParameters(settings, speed, dataBits, parity);
    tcsetattr(Handle, TCSANOW, &settings);
}

void TSerial::SetDTR(bool on)
{
    if (HasModemLines)
        SetModemLine(TIOCM_DTR, on);
    else if (!on)
        CloseHandle();
    else if (Handle < 0)
        OpenRaw();
}

void TSerial::SetRTS(bool on)
{
    if (HasModemLines)
        SetModemLine(TIOCM_RTS, on);
}

void TSerial::SetModemLine(int line, bool on)
{
    ioctl(Handle, on ? TIOCMBIS : TIOCMBIC, &line);
}

bool TSerial::IsOpen()
{
    // With no events asked for, poll still reports a hang-up, an error or a bad descriptor, so a
    // positive result means that the device is gone.
    pollfd hangUp{Handle, 0, 0};
    if (Usable() && poll(&hangUp, 1, 0) > 0)
        Lost = true;
    return Usable();
}

bool TSerial::Carrier()
{
    if (Abort)
        return false;
    if (!HasModemLines)
        return IsOpen();
    int lines = 0;
    return Usable() && ioctl(Handle, TIOCMGET, &lines) == 0 && (lines & TIOCM_CAR) != 0;
}

ssize_t TSerial::WriteSome(std::string_view bytes)
{
    return write(Handle, bytes.data(), bytes.size());
}

TCom::Wakeup TSerial::PrepareToSleep(Deadline deadline)
{
    return DescriptorChannel::PrepareToSleep(HasModemLines ? std::min(deadline, TimerSet(CarrierCheck)) : deadline);
}
