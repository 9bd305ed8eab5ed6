#pragma once

// The operator's dialogs about one node. Each asks for its address, shows who that is, and asks what to do.

void CPollDlg();
void CRequestDlg();
void CAttachDlg();
void CRescanDlg();
// "TAG" or "+TAG" links the node to an area, "-TAG" unlinks it, and "%-ALL" unlinks it from all.
void CNewEcholinkDlg();
