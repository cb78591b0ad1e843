// Command ids of the route table editor's menu "ETABLE_MNU".
#pragma once

#define IDM_SAVE 501
#define IDM_EXIT 502
#define IDM_OPEN 503
#define IDM_SAVEAS 504
#define IDM_NEW 505
#define IDM_UNDO 506
#define IDM_COPY 507
#define IDM_CUT 508
#define IDM_PASTE 509
#define IDM_CHECK 510
