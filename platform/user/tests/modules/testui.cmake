# The fixture module of the user layer's tests: dialogs with every control kind and menus.
win_module(NAME TESTUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/testui.cpp RC ${CMAKE_CURRENT_LIST_DIR}/testui.rc
           OUTPUT_DIR ${USER_TESTMODS})
list(APPEND USER_TEST_MODULES TESTUI)
