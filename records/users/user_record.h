#pragma once

#include "records/support/fields.h"

// One record of users.dat. A switch holds 1 for yes and 0 for no, and a time counts seconds since 1970.
struct USER {
    static constexpr uint8_t Male = 0, Female = 1;

    le16 Size = sizeof(USER);
    FixedString<48> Name; // the login name
    le32 PasswordCrc;     // of the password in upper case
    FixedString<48> RealName;
    FixedString<36> Company;
    FixedString<48> Address, City;
    FixedString<26> Phone;

    uint8_t Ansi = 0, Avatar = 0, Color = 0, HotKeys = 0, Reserved264 = 0, Gender = Male;
    uint8_t FullScreenEditor = 0, FullScreenReader = 0, DoNotDisturb = 0, Reserved269 = 0;
    le16 ScreenHeight, ScreenWidth;

    le16 Level;
    le32 Flags, DenyFlags;
    le32 FirstCall, LastCall;
    FixedString<32> MailBox; // the user's directory below the home directory
    FixedString<16> LimitClass;
    le32 Calls, TodayMinutes, TotalMinutes1, TotalMinutes2, TotalMinutes3;
    FixedString<16> Language;
    FixedString<48> Reserved376;
    FixedString<32> Reserved424, Reserved456;
    FixedString<16> LastMsgArea, LastFileArea;

    le16 UploadFiles;
    le32 UploadBytes;
    le16 DownloadFiles;
    le32 DownloadBytes;
    le16 TodayDownloadFiles;
    le32 TodayDownloadBytes;

    uint8_t ImportEMail = 0, UseEMailAddress = 0;
    FixedString<64> EMailAddress;
    FixedString<32> Pop3Password; // as typed, since the server needs it: never show or log it
    FixedString<16> Archiver, Protocol;
    FixedString<64> Signature;

    uint8_t FullScreenLists = 0, IbmChars = 0, MorePrompt = 0, ScreenClear = 0, InUserList = 0;
    uint8_t Reserved737 = 0, MailCheck = 0, FileCheck = 0;
    uint8_t BirthDay = 0, BirthMonth = 0; // 0: unknown
    le16 BirthYear;
    le32 Reserved744;

    // Passwords are the same in any case.
    void SetPassword(std::string_view password);
    bool CheckPassword(std::string_view password) const;
    // In whole years; 0 when it is not known.
    unsigned Age() const;
};
static_assert(sizeof(USER) == 748);

// One entry of users.idx. The CRCs are those of the names as they are stored, case and all.
struct USERINDEX {
    le16 Deleted;
    le32 NameCrc, RealNameCrc;
    le32 Position;

    bool IsLive() const { return Deleted == 0; }
    bool HasKeyOf(const USERINDEX& other) const { return NameCrc == other.NameCrc; }
};
static_assert(sizeof(USERINDEX) == 14);
