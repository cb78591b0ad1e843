// MAPHOST: resource and control ids, shared by the resource script and the code.
#pragma once

#define IDM_OPEN 101
#define IDM_MIB2 102
#define IDM_DOWNLOAD 103
#define IDM_ADD 104
#define IDM_EDIT 105
#define IDM_DELETE 106
#define IDM_EXIT 107
#define IDM_VIEW_LIST 110
#define IDM_VIEW_ICONS 111
#define IDM_ROUTE 120
#define IDM_CLEAR_EVENTS 121
#define IDM_APPS_NONE 130
#define IDM_APP_FIRST 1000  // application items: 1000 + application index * 100 + item index

#define IDC_MAPLIST 201
#define IDC_MAPICONS 202
#define IDC_EVENTS 203
#define IDC_EVENTS_LABEL 204

#define IDD_OBJECT 300
#define IDC_OBJ_NAME 301
#define IDC_OBJ_SYMBOL 302
#define IDC_OBJ_IP 303
#define IDC_OBJ_MAC 304
#define IDC_OBJ_COMMUNITY 305
