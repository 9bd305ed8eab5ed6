/*
 * Gives the session tests a configured home system, a scripted line, a log and a test clock around
 * one TDetect. A test adjusts Cfg, adds nodes or events and scripts Line before it starts the
 * detection.
 */
#pragma once

#include "mailer/handshake/emsi_packet.h"
#include "mailer/session/detect.h"
#include "records/config/events.h"
#include "records/nodes/nodes.h"
#include "tests/support/fixtures.h"
#include "tests/support/home_system.h"
#include "tests/support/memory_channel.h"

// The home system, on a call whose far end is a script.
class CallTest : public testing::Test {
protected:
    CallTest() { ConfigureHomeSystem(Cfg); }

    void AddNode(std::string_view address, std::string_view password)
    {
        TNodes nodes;
        nodes.Address = address;
        nodes.SessionPassword = password;
        ASSERT_TRUE(nodes.Add());
    }

    // An event on the given days that lasts all day.
    void AddEvent(uint8_t EVENT::*setting, uint8_t value, bool everyDay = true)
    {
        // With everyDay false the event has no days at all, so it exists but does not run.
        TEvents events(Cfg);
        events.Days.fill(everyDay);
        events.Length = MinutesPerDay;
        events.*setting = value;
        events.Add();
        ASSERT_TRUE(events.Save());
    }

    // The length and the CRC are in hexadecimal, and the CRC covers the length digits as well as
    // the text. "{Bob}" has the body "0005{Bob}".
    static std::string Framed(const EmsiFrameType& type, std::string_view text)
    {
        const std::string body = Format("%04X%s", text.size(), text);
        return Format(type.CrcDigits == 4 ? "**%s%s%04X\r" : "**%s%s%08X\r", type.Name, body, type.Crc(body));
    }

    TestClock Clock;
    TConfig Cfg;
    MemoryLog Log;
    MemoryChannel Line;
    // Declared last because it is built from the line, the configuration and the log above it.
    TDetect Detect{Line, Cfg, Log};
};
