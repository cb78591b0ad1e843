// Control ids of the "PROMPT" dialog, shared by the resource scripts and the dialog procedure.
#pragma once

#define PROMPT_ID_PROMPT 1000
#define PROMPT_ID_EDIT 1001
