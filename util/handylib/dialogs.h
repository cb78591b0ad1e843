// Control ids of HANDYLIB's own dialogs, shared by handylib.rc and the dialog procedures.
#pragma once

// "BPNAME", the one-line text prompt.
#define BPNAME_EDIT 101
#define BPNAME_PROMPT 102

// "END_DLG", the endpoint statistics.
#define END_VIDEO_CARD 113
#define END_MONITOR 114
#define END_TEXT_MODE 115
#define END_VIDEO_MEMORY 116
#define END_NET_OS 117
#define END_MAC 118
#define END_TRANSPORT 119
#define END_SERVER 120
#define END_USER 121
#define END_EXIT 125
#define END_DOS_CONFIG 126
#define END_NET_CONFIG 127
#define END_WIN_CONFIG 128
#define END_LOC_NAME 135
#define END_LOC_ADDRESS 136
#define END_LOC_CITY 137
#define END_LOC_STATE 138
#define END_LOC_BUILDING 139
#define END_LOC_FLOOR 140
#define END_LOC_MAILSTOP 141
#define END_LOC_PHONE 142
#define END_AUDIT_TIME 150
#define END_CPU_TYPE 151
#define END_CPU_SPEED 152
#define END_CONV_MEMORY 153
#define END_EXT_MEMORY 154
#define END_OS 155
#define END_BIOS 156
#define END_SERIAL_PORTS 157
#define END_PRINTER_PORTS 158
#define END_DISKETTES 159
#define END_FIXED_DRIVES 160
#define END_LOC_DEPARTMENT 166
#define END_LOC_SYSTEMS 168

// The three configuration-file listings.
#define CONFIG_RETURN 103
#define CONFIG_FIRST_LABEL 104
#define CONFIG_SECOND_LABEL 105
#define DOS_AUTOEXEC_LIST 101
#define DOS_CONFIG_LIST 102
#define WIN_WININI_LIST 106
#define WIN_SYSTEMINI_LIST 107
#define NET_SHELLCFG_LIST 108
#define NET_NETCFG_LIST 109
