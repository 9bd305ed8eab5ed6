#include "bbs/files/user_directory.h"

#include "records/support/path.h"
#include "records/users/user_record.h"

#include <unistd.h>

UserDirectory::UserDirectory(std::string_view parent, const USER& user) :
    Where(JoinPath(parent, user.MailBox) + '/'), Usable(IsPlainFileName(user.MailBox) && BuildPath(Where))
{
}

UserDirectory::~UserDirectory()
{
    if (Usable)
        rmdir(Where.c_str());
}
