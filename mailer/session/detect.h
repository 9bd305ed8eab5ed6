#pragma once

#include "mailer/handshake/greeting.h"
#include "mailer/session/call_result.h"
#include "mailer/session/caller_profile.h"
#include "records/config/config.h"
#include "records/support/clock.h"
#include "records/support/hooks.h"
#include "records/support/log.h"

class TCom;
struct EmsiFrame;
struct EmsiFrameType;
struct HELLO;
struct Tally;

// One connected call. It finds out who is at the other end, and when that is a mail system or a PPP client,
// the whole session runs inside the detection. The last EMSI_DAT received is kept in lastemsi.dat.
class TDetect : public CallerProfile {
public:
    TDetect(TCom& com, const TConfig& cfg, TLog& log) : Com(com), Cfg(cfg), Log(log) {}

    // The answering side. Afterwards Result says who called, and the profile describes a human's terminal.
    void Terminal();
    // The calling side. Add the dialled address to Remote first.
    CallResult RemoteMailer();

    uint16_t TaskNumber = 1; // the line
    uint32_t Speed = 57600;
    TProgress* Progress = nullptr;
    TMailerStatus* MailStatus = nullptr;
    TStatus* Status = nullptr;

    CallResult Result = CallResult::None;
    // A mail session that ended before all its files were moved. It is no success, whatever it moved.
    bool CutShort = false;
    // After a handshake, the addresses whose mail the remote may have; the main one first.
    TAddress Remote;
    std::string Inbound;

private:
    enum class Sequence { None, Ack, Nak, Ici, Inquiry, Request, Dat };
    enum class Side { Calling, Answering };
    struct Listening;

    // session/detect.cpp
    void BeginCall();
    void ListenForMailer();
    void InviteMailer();
    bool AbortSession() const;
    std::optional<uint8_t> ReadBefore(Deadline deadline);
    std::optional<uint8_t> TimedRead();
    std::string TimedRead(size_t count, Deadline deadline);
    void ShowStatus(std::string_view text);

    // session/answering.cpp
    void Listen(Listening& state);
    void Hear(Listening& state, uint8_t byte);
    void HearEscape(Listening& state);
    void HearSequence(Listening& state);
    void SendProbes(bool mailOnly);
    std::string MailOnlyText() const;
    void RunPpp();

    // handshake/emsi_line.cpp
    Sequence CheckEMSIPacket();
    Sequence NextSequence(Deadline deadline);
    EmsiFrame ReadFrame(const EmsiFrameType& type);
    void SendFrame(const EmsiFrameType& type, std::string_view text);

    // handshake/emsi.cpp
    bool EMSISender();
    bool EMSIReceiver();
    bool AwaitEMSIAck();
    void SendEMSIPacket();
    std::optional<std::string> ReceiveEMSIPacket();
    bool ParseEMSIPacket(std::string_view text);
    void IEMSIReceiver();

    // handshake/wazoo.cpp
    bool WaZOOSender();
    bool WaZOOReceiver();
    bool SendHello();
    bool ReceiveHello();
    std::optional<HELLO> ReadHello();

    // session/remote_system.cpp
    void Introduce(const Greeting& greeting);
    bool Admit(const Greeting& greeting, size_t passwordLength);
    std::string OwnPassword() const;
    Traffic WaitingForRemote() const;
    void ShowRemote(const Greeting& greeting);
    void LogAkas();
    void LogTransaction(const Greeting& greeting);
    void LogOffer();

    // session/mail_session.cpp
    void Sender() { MoveFiles(Side::Calling); }
    void Receiver() { MoveFiles(Side::Answering); }
    void MoveFiles(Side side);
    std::string ReportPassword() const;
    void LogSummary(const Tally& received, const Tally& sent);

    TCom& Com;
    const TConfig& Cfg;
    TLog& Log;
    time_t StartTime = 0;
    uint16_t Capabilities = 0;
    std::optional<NetAddress> Dialled;
    std::optional<std::string> ProvenPassword; // the stored one that the remote has shown it knows
};
