#pragma once

// The dialogs for a level and its two flag words. All work on copies, and store them only on Ok.

#include "records/support/fields.h"
#include "window/screen/screen.h"

#include <vector>

// The flags A1 to D8, with A1 in the highest bit.
void DisplayFlags(int row, int column, uint32_t flags);
void CFlagsDlg(std::string_view title, uint32_t& flags);

void CSecurityDlg(std::string_view title, le16& level, le32& flags, le32& denyFlags);

// One of an area's several rules of access.
struct SecurityGroup {
    std::string_view Heading;
    le16& Level;
    le32 &Flags, &DenyFlags;
};

void CSecurityDlg(std::string_view title, Rect frame, int levelColumn, const std::vector<SecurityGroup>& groups);
