#pragma once

// The dialogs behind the Configure menu.

#include <string_view>

class TConfig;

// These edit the configuration that they are given and return true for Ok. Saving it, or dropping it after
// Cancel, is up to the caller.
bool CGeneralOptDlg(TConfig& cfg);
bool CSiteInfoDlg(TConfig& cfg);
bool CAddressDlg(TConfig& cfg);
bool CDirectoriesDlg(TConfig& cfg);
bool CInternetDlg(TConfig& cfg);
bool CFaxDlg(TConfig& cfg);

bool CMailerMiscDlg(TConfig& cfg);
bool CMailProcessingDlg(TConfig& cfg);
bool CAreafixDlg(TConfig& cfg);
bool CExternalProcDlg(TConfig& cfg);

bool CBBSGeneralDlg(TConfig& cfg);
bool COfflineDlg(TConfig& cfg);
bool CNewUsersDlg(TConfig& cfg);

bool CHardwareDlg(TConfig& cfg);
bool CCommandsDlg(TConfig& cfg);
bool CAnswerDlg(TConfig& cfg);
// On Ok it has also written the table of dial commands.
bool CNodeFlagsDlg(TConfig& cfg);

// These write their own files.
void CMessageDlg(const TConfig& cfg);
void CFileDlg(const TConfig& cfg);
void CEventDlg(const TConfig& cfg);
void CNodelistDlg(const TConfig& cfg);
void CCompressorDlg(const TConfig& cfg);
void CNodesDlg(const TConfig& cfg);
void CUserDlg(const TConfig& cfg);
// An empty file opens as a new menu.
void CMenuEditorDlg(std::string_view path);
