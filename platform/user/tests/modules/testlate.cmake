# A library that brings the user layer into a process that does not link it.
win_module(NAME TESTLATE SOURCES ${CMAKE_CURRENT_LIST_DIR}/testlate.cpp OUTPUT_DIR ${USER_TESTMODS})
list(APPEND USER_TEST_MODULES TESTLATE)
