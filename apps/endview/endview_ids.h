// ENDVIEW's menu command and main-window control ids, shared by endview.rc, the program and its tests.
// The dialogs' ids are those of the endpoint statistics dialog (util/handylib/dialogs.h).
#pragma once

#define IDM_BROWSER_EXIT 1100
#define IDC_ENDPOINTS 3000
#define IDC_SELECT 4000
