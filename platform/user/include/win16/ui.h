// The user layer's part of the Windows 3.1 interface: controls and dialogs, menus and MDI.
#pragma once

#include <win16/controls.h>
#include <win16/menus.h>
#include <win16/mdi.h>
