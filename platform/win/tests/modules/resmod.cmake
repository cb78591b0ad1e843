# A resource-only library for the resource tests: a dialog with DS_SETFONT, menus with pop-ups,
# strings, RCDATA, a user type, a name table, an icon, a cursor, bitmaps and accelerators.
win_module(NAME RESMOD SOURCES ${CMAKE_CURRENT_LIST_DIR}/resmod.cpp RC ${CMAKE_CURRENT_LIST_DIR}/resmod.rc
           OUTPUT_DIR ${WIN16_TESTMODS})
list(APPEND WIN16_TEST_MODULES RESMOD)
