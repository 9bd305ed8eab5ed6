#pragma once

// The steps of an upload that the file libraries and the offline replies have in common.

#include "bbs/files/file_names.h"
#include "bbs/files/sending.h"

enum class Expect { OneFile, Batch };

// "To start uploading <what>, type:", the protocols that can do that, and the caller's answer.
TransferChoice AskUploadOption(const BbsContext& context, std::string_view what, Expect expect);

// Receives into `directory` and returns the paths of the new files. X-modem brings one file, which is to be
// called `name`; ZModem brings any number, under the sender's names; no other choice brings any.
//
// Nothing that is in the directory is ever changed: a file gets its FreeFileName, and one that is there already,
// byte for byte, is dropped. What a broken ZModem upload leaves is kept apart, for the same caller to continue.
std::vector<std::string> ReceiveFiles(const BbsContext& context, TransferChoice protocol, std::string_view directory,
                                      std::string_view name, const ReservedNames& isReserved = {});
