// The common dialogs of the Windows 3.1 stand-in, under the name modules include.
#pragma once

#include <win16/commdlg.h>
