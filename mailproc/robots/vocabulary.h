#pragma once

#include "mailproc/robots/subscriptions.h"

// All that sets the two robots apart.
struct RobotVocabulary {
    EchoKind Kind;
    std::string_view LogName;
    std::string_view OwnName; // as it calls itself in a refusal
    std::string_view Sender;
    std::string_view ReportSubject;
    std::string_view Topology; // whose changes the report sums up
    std::string_view Areas;    // in the subjects of the lists
    std::string_view HelpSubject;
    std::string_view HelpFile;
};

constexpr RobotVocabulary Areafix{
    .Kind = EchoKind::Mail,
    .LogName = "AreaMgr",
    .OwnName = "areafix",
    .Sender = "Area Manager",
    .ReportSubject = "EchoMail changes report",
    .Topology = "Echomail",
    .Areas = "echomail areas",
    .HelpSubject = "Areafix help",
    .HelpFile = "afxhelp.txt",
};

constexpr RobotVocabulary Raid{
    .Kind = EchoKind::Files,
    .LogName = "Raid",
    .OwnName = "raid",
    .Sender = "File Area Manager",
    .ReportSubject = "FileEcho changes report",
    .Topology = "Fileecho",
    .Areas = "file areas",
    .HelpSubject = "Raid help",
    .HelpFile = "raidhelp.txt",
};
