#pragma once

#include "mailproc/robots/request.h"
#include "mailproc/robots/vocabulary.h"
#include "msgbase/formats/addressing.h"

class TMsgBase;

// A robot's answers to the request on which the netmail base stands. Each is a new message of that base,
// which the netmail export then sends.
class RobotReplies {
public:
    RobotReplies(const TConfig& config, TLog& log, const RobotVocabulary& robot, TMsgBase& netmail);

    NetAddress Requester() const { return Route.Destination; }

    void SendRefusal();
    void SendReport(const std::vector<std::string>& changes);
    void SendListing(Listing listing, Subscriptions& links);

private:
    using Lines = std::vector<std::string>;

    void SendAsReport(const Lines& body);
    Lines HelpText() const;
    void Send(std::string_view subject, const Lines& body);

    const TConfig& Cfg;
    TLog& Log;
    const RobotVocabulary& Robot;
    TMsgBase& NetMail;
    MessageHeader Header;
    MessageRoute Route;
};
