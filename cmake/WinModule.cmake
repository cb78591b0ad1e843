# win_module(NAME <name> [PROGRAM] SOURCES ... [LINKS <modules>...] [RC <file.rc>]
#            [RC_INCLUDES <dirs>...] [HEAPSIZE <bytes>] [OUTPUT_DIR <dir>])
#
# Declares one Windows module of the suite and builds it into <bin>/<NAME>.so. A module is a library
# unless PROGRAM is given (then it carries WinMain and runs as a task). LINKS names the modules it
# imports from; RC compiles a resource script and embeds it. HEAPSIZE is the local heap handed to
# LibMain (default 1024; 0 means the module has no local heap).
function(win_module)
  cmake_parse_arguments(M "PROGRAM" "NAME;RC;HEAPSIZE;OUTPUT_DIR" "SOURCES;LINKS;RC_INCLUDES" ${ARGN})
  if(NOT M_NAME)
    message(FATAL_ERROR "win_module: NAME is required")
  endif()
  if(NOT DEFINED M_HEAPSIZE)
    set(M_HEAPSIZE 1024)
  endif()
  set(kind 1)
  if(M_PROGRAM)
    set(kind 2)
  endif()

  set(res_src "")
  if(M_RC)
    get_filename_component(rc_abs "${M_RC}" ABSOLUTE)
    get_filename_component(rc_dir "${rc_abs}" DIRECTORY)
    set(res_src "${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}_resources.cpp")
    set(inc_args -I "${rc_dir}")
    foreach(d ${M_RC_INCLUDES})
      get_filename_component(d_abs "${d}" ABSOLUTE)
      list(APPEND inc_args -I "${d_abs}")
    endforeach()
    add_custom_command(
      OUTPUT "${res_src}"
      COMMAND suite_rc ${inc_args} --cpp -o "${res_src}" --depfile "${res_src}.d" "${rc_abs}"
      DEPENDS suite_rc "${rc_abs}"
      DEPFILE "${res_src}.d"
      WORKING_DIRECTORY "${rc_dir}"
      COMMENT "Compiling resources of ${M_NAME}"
      VERBATIM)
    # The suite's own scripts, for the text-fit check (tools/textfit): name, script, include dirs.
    if(NOT rc_abs MATCHES "/tests/")
      string(REPLACE ";" "|" inc_text "${inc_args}")
      set_property(GLOBAL APPEND PROPERTY SUITE_MODULE_SCRIPTS "${M_NAME}!${rc_abs}!${inc_text}")
    endif()
  endif()

  add_library(${M_NAME} SHARED ${M_SOURCES} ${res_src} "${WIN_MODULE_STUB}")
  string(REPLACE ";" "," deps_text "${M_LINKS}")
  target_compile_definitions(${M_NAME} PRIVATE
    WIN_MODULE_NAME="${M_NAME}"
    WIN_MODULE_KIND=${kind}
    WIN_MODULE_HEAPSIZE=${M_HEAPSIZE}
    WIN_MODULE_DEPS="${deps_text}"
    WIN_BUILDING_MODULE=1)
  set_target_properties(${M_NAME} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME "${M_NAME}"
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    # Imports are found beside the module (and the platform libraries up to two levels up, for modules in
    # subdirectories of bin),
    # never through the build tree's absolute paths.
    BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN;$ORIGIN/..;$ORIGIN/../..")
  if(M_OUTPUT_DIR)
    set_target_properties(${M_NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${M_OUTPUT_DIR}")
  endif()
  # Intra-module references bind to the module itself, so two modules may export the same names.
  target_link_options(${M_NAME} PRIVATE -Wl,-Bsymbolic)
  # In the fuzz tree the sanitizer runtime is the fuzz program's, so modules leave it undefined.
  if(NOT SUITE_FUZZ)
    target_link_options(${M_NAME} PRIVATE -Wl,--no-undefined)
  endif()
  # Every module may call the whole Windows interface: the kernel, the PC under it (ports, DOS and BIOS
  # services, DPMI, comm ports, GetWinFlags) and the display layers once built.
  target_link_libraries(${M_NAME} PRIVATE win16 $<TARGET_NAME_IF_EXISTS:pc> $<TARGET_NAME_IF_EXISTS:gdi>
                        $<TARGET_NAME_IF_EXISTS:user> ${M_LINKS})
endfunction()
