# Small modules that the kernel's own tests load: two libraries exporting the same name, one that
# imports the other, one that refuses to start, one whose import goes missing, and a program.
set(_d "${CMAKE_CURRENT_LIST_DIR}")
win_module(NAME TESTLIBA SOURCES ${_d}/testliba.cpp OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTLIBB SOURCES ${_d}/testlibb.cpp LINKS TESTLIBA OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTNOHEAP SOURCES ${_d}/testnoheap.cpp HEAPSIZE 0 OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTGONE SOURCES ${_d}/testgone.cpp OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTNEEDS SOURCES ${_d}/testneeds.cpp LINKS TESTGONE OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTPROG PROGRAM SOURCES ${_d}/testprog.cpp OUTPUT_DIR ${WIN16_TESTMODS})
list(APPEND WIN16_TEST_MODULES TESTLIBA TESTLIBB TESTNOHEAP TESTGONE TESTNEEDS TESTPROG)
# A library the loader keeps mapped after it is freed (as it does for some objects).
win_module(NAME TESTSTICKY SOURCES ${_d}/teststicky.cpp OUTPUT_DIR ${WIN16_TESTMODS})
target_link_options(TESTSTICKY PRIVATE -Wl,-z,nodelete)
list(APPEND WIN16_TEST_MODULES TESTSTICKY)
# A library that loads itself during start-up; a refusing library whose import loads it back.
win_module(NAME TESTSELF SOURCES ${_d}/testself.cpp OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTBACK SOURCES ${_d}/testback.cpp OUTPUT_DIR ${WIN16_TESTMODS})
win_module(NAME TESTREFUSE SOURCES ${_d}/testrefuse.cpp LINKS TESTBACK OUTPUT_DIR ${WIN16_TESTMODS})
list(APPEND WIN16_TEST_MODULES TESTSELF TESTBACK TESTREFUSE)
# A program the launcher tests run: prints lines, waits, or keeps rewriting an INI file.
win_module(NAME TESTTALK PROGRAM SOURCES ${_d}/testtalk.cpp OUTPUT_DIR ${WIN16_TESTMODS})
list(APPEND WIN16_TEST_MODULES TESTTALK)
