// Command, control and dialog item ids of the MIB tree program.
#pragma once

#define IDM_NEW 1100
#define IDM_OPEN 1101
#define IDM_SAVE 1102
#define IDM_SAVEAS 1103
#define IDM_PRINT 1104
#define IDM_PRINTSETUP 1105
#define IDM_EXIT 1106
#define IDM_CUT 1110
#define IDM_COPY 1111
#define IDM_PASTE 1112
#define IDM_HELPINDEX 1120
#define IDM_ABOUT 1121

#define IDC_AGENTBAR 2004
#define IDC_QUERY 2005
#define IDC_STOP 2006
#define IDC_DETAILS 2007
#define IDC_SET 2008
#define IDC_TREEGROUP 2009
#define IDC_OBJECT 2010
#define IDC_VALUE 2011
#define IDC_RESPONSES 2012
#define IDC_RESPONSES_LABEL 2013
#define IDC_RESPONSE_COUNT 2014
#define IDC_CLEAR 2015
#define IDC_CANCEL 2016
#define IDC_RESPONSE_OIDS 2017
#define IDC_WALK_STATUS 2018

#define IDD_NAME 401
#define IDD_ACCESS 403
#define IDD_TYPE 405
#define IDD_INSTANCE 407
#define IDD_RESULT 409
#define IDD_OID 411
#define IDD_NOTE 412
#define IDD_HELP 413
#define IDD_CANCEL 414
