#pragma once

// Fields that several dialogs have.

#include "console/widgets/dialog.h"
#include "records/config/storage_type.h"

// Steps through the formats that keep messages in files here, and then through `further`.
inline FieldValue StorageChoice(LittleEndian<StorageType>& storage, std::initializer_list<ChoiceText> further = {})
{
    std::vector<ChoiceText> choices{
        {StorageType::Jam, "JAM             "},    {StorageType::Squish, "Squish          "},
        {StorageType::Msg, "Fido *.MSG      "},    {StorageType::Adept, "AdeptXBBS       "},
        {StorageType::Hudson, "Hudson (QBBS)   "},
    };
    choices.insert(choices.end(), further);
    return Cycle(storage, std::move(choices));
}

constexpr ChoiceText NewsgroupStorage{StorageType::Newsgroup, "Usenet Newsgroup"};
constexpr ChoiceText PassThroughStorage{StorageType::PassThrough, "Passthrough     "};

// The Internet mail settings of a user or a node, below any fields that come first.
std::vector<DialogField> WithEMailFields(auto& record, std::vector<DialogField> fields = {})
{
    const int row = static_cast<int>(fields.size());
    fields.push_back({row, 1, "E-Mail Address", 22, Text(record.EMailAddress, 38)});
    fields.push_back({row + 1, 1, "Import E-Mail", 22, YesNo(record.ImportEMail)});
    fields.push_back({row + 2, 1, "POP3 Password", 22, Password(record.Pop3Password, 31)});
    fields.push_back({row + 3, 1, "Use E-Mail Address", 22, YesNo(record.UseEMailAddress)});
    return fields;
}
