#pragma once

#include "bbs/messages/reading.h"
#include "records/areas/message_areas.h"

// The caller's current message area, with its base open from one command to the next. Without a base, as in a
// pass-through area, the commands that work on messages do nothing.
//
// Walks and lists leave any header in the base, also one of a message that is not for this caller. So nothing
// here trusts what is loaded: a command names its message by number and gets it through LoadReadable.
class TMessage : protected BbsContext {
public:
    explicit TMessage(const BbsContext& context);

    // message.cpp. The area with this key, else the first that the caller may read; with none, nothing changes.
    void OpenArea(std::string_view key);
    // True when an area was opened.
    bool SelectArea(std::string_view argument);
    bool SelectNewArea(std::string_view argument);

    void Write();
    void Reply();
    void Delete();
    void Unreceive();

    // message_reading.cpp. All but DisplayCurrent move the caller's last-read pointer.
    void ReadMessages();
    void Read(uint32_t number);
    void ReadAtPosition(uint32_t position);
    void ReadNext() { ReadNeighbour(Direction::Forward); }
    void ReadPrevious() { ReadNeighbour(Direction::Backward); }
    void ReadReply() { ReadLinked(&MessageHeader::NextReply); }
    void ReadOriginal() { ReadLinked(&MessageHeader::ReplyTo); }
    void ReadNonStop();
    void DisplayCurrent();

    // message_lists.cpp
    void BriefList();
    void TitleList();

    TMsgData Data;

private:
    class Reading;
    enum class Paging { Paged, NonStop };

    bool OpenChosen(const std::optional<std::string>& key);
    // The message shown last or, before any was, the one that the caller read last on an earlier visit.
    uint32_t CurrentNumber();
    uint32_t Pointer() const;
    void MovePointer(uint32_t number);
    StartPoint AskStart();

    // False, with nothing shown, for a message that is missing or not for this caller.
    bool Show(uint32_t number, Paging paging = Paging::Paged);
    void ReadNeighbour(Direction direction);
    void ReadLinked(uint32_t MessageHeader::*link);
    void PrintBriefList(uint32_t beside);

    std::unique_ptr<TMsgBase> Msg;
    uint32_t LastShown = 0; // 0 until a message of this area has been shown
};
