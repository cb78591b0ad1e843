// ENDPREP's menu commands, strings and dialog control ids, shared by endprep.rc, the program and its
// tests.
#pragma once

// Menu "&Setup".
#define IDM_LOCATIONS 2150
#define IDM_SERVERS 2050
#define IDM_EXIT 1050

// String table.
#define IDS_REGISTER_FAILED 1
#define IDS_CREATE_FAILED 2

// Buttons of both dialogs.
#define IDC_SETUP_OK 3001
#define IDC_SETUP_CANCEL 3002
#define IDC_SETUP_REMOVE 3003
#define IDC_SETUP_ADD 3004

// "SERVER_DLG", the collection servers.
#define IDC_SERVER_NAME 109
#define IDC_SERVER_NODE 110
#define IDC_SERVER_PATH 111
#define IDC_SERVER_OK 115
#define IDC_SERVER_LIST 3006
#define IDC_SERVER_OS 3007

// "USER_DLG", the endpoint locations.
#define IDC_LOC_CLEAR 3005
#define IDC_LOC_FIRST 105
#define IDC_LOC_LAST 107
#define IDC_LOC_PHONE 109
#define IDC_LOC_MAILSTOP 111
#define IDC_LOC_BUILDING 115
#define IDC_LOC_FLOOR 117
#define IDC_LOC_DEPARTMENT 119
#define IDC_LOC_MAC 121
#define IDC_LOC_SYSTEMS 126
#define IDC_LOC_ADDRESS 128
#define IDC_LOC_CITY 130
#define IDC_LOC_STATE 132
#define IDC_LOC_COUNTY 134
#define IDC_LOC_COUNTRY 136
#define IDC_LOC_LIST 137
