// <ddeml.h> as programs include it.
#pragma once
#include <windows.h>
#include "win16/ddeml.h"
