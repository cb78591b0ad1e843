// Control ids of WIDGETS' own dialogs, shared by widgets.rc and the dialog procedures.
#pragma once

// "EDITDATE" and "EDITTIME": the prompt, the three fields (month, day, year or hours, minutes,
// seconds), the separators and the two arrow buttons made at initialisation.
#define EDITDT_PROMPT 102
#define EDITDT_FIRST 103
#define EDITDT_SECOND 104
#define EDITDT_THIRD 105
#define EDITDT_SEP1 106
#define EDITDT_SEP2 107
#define EDITDT_UP 200
#define EDITDT_DOWN 201
// The alternative OK and Cancel ids the date and time editors also take.
#define EDITDT_OK2 100
#define EDITDT_CANCEL2 101

// "FINDSRCADDR" (the one-field editor's own template): the edit and its prompt.
#define EDITONE_EDIT 102
#define FINDSRC_PROMPT 200

// "RINGSPEED".
#define RINGSPEED_4 100
#define RINGSPEED_16 101
#define RINGSPEED_OK 102
#define RINGSPEED_CANCEL 103
#define RINGSPEED_HELP 104
