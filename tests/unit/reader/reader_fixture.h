/*
 * Prepares a configuration and two stored area records before each test, and supplies a ready
 * header to post messages with. A test opens a ReaderArea on Cfg by key, posts into it and keeps
 * the returned number to read, show or answer that message.
 */
#pragma once

#include "msgbase/own_lines.h"
#include "reader/area.h"
#include "records/areas/message_areas.h"
#include "records/config/config.h"
#include "tests/support/screen.h"

// A system with the echo ECHO and the local area LOCAL, and no terminal.
class ReaderTest : public ScreenTest {
protected:
    ReaderTest()
    {
        Cfg.Default();
        Cfg.SystemName = "Home";
        Cfg.SysopName = "Olga Operator";
        Cfg.Addresses.Add("2:999/1");
        AddArea("ECHO", "THE.ECHO");
        AddArea("LOCAL", "");
    }

    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    static void AddArea(std::string_view key, std::string_view tag, StorageType storage = StorageType::Jam)
    {
        TMsgData area;
        area.Key = key;
        area.Path = key;
        area.Display = key;
        area.EchoTag = tag;
        area.Storage = storage;
        ASSERT_TRUE(area.Add());
    }

    static MessageHeader FromJohn()
    {
        MessageHeader header;
        header.From = "John Doe";
        header.To = "All";
        header.FromAddress = "1:1/1";
        header.ToAddress = "1:1/2";
        header.Subject = "Pears";
        // Day, month, year, then the time: shown as 05 Dec 1998 13:05:09.
        header.Written = {5, 12, 1998, 13, 5, 9};
        header.Arrived = {6, 12, 1998, 7, 0, 0};
        return header;
    }

    static uint32_t Post(const ReaderArea& area, const TextLines& text, const MessageHeader& header = FromJohn())
    {
        return PostMessage(*area.Msg, header, text).value();
    }

    static Strings AsStrings(const TextLines& lines) { return {lines.begin(), lines.end()}; }

    TConfig Cfg;
};
