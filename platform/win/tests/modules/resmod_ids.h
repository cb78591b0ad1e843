// Ids of the resource fixture (resmod.rc), shared with resources_test.cpp.
#ifndef RESMOD_IDS_H
#define RESMOD_IDS_H

#define IDD_SETUP 100
#define IDC_NAME 101
#define IDC_PROMPT 102
#define IDC_LIST 103

#define IDM_OPEN 201
#define IDM_SAVE 202
#define IDM_EXIT 203
#define IDM_RECENT1 211
#define IDM_ABOUT 301

#define IDS_FIRST 100
#define IDS_SECOND 101
#define IDS_LONG 117
#define IDS_OTHER_BLOCK 1000

#define TPL_SYSTEM 500

#endif
