// Control ids of FILEPICK's dialogs "FILEPICK" and "DLGSAVEAS", shared by filepick.rc and the code.
#pragma once

#define FP_NAME 1001
#define FP_DIRECTORY 1003
#define FP_FILES 1004
#define FP_DIRS 1006
#define SA_DIRS 1007
