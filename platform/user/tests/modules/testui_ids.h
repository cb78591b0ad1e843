// Ids of the user layer's fixture dialogs and menus (testui.rc), shared with the tests.
#pragma once

#define IDD_ALL 100
#define IDD_INNER 101
#define IDD_KEYS 102

#define IDC_NAME 201
#define IDC_AGREE 202
#define IDC_SLOW 203
#define IDC_MEDIUM 204
#define IDC_FAST 205
#define IDC_PORTS 206
#define IDC_MODE 207
#define IDC_HOST 208
#define IDC_LEVEL 209
#define IDC_NESTED 210
#define IDC_NOTE 211
#define IDC_GROUP 212
#define IDC_PROMPT 213
#define IDC_COUNT 214

#define IDM_OPEN 301
#define IDM_SAVE 302
#define IDM_EXIT 303
#define IDM_ABOUT 304
