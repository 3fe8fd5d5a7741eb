# add_program(NAME VARIANT context|single-state|none [SCREEN immediate] [SOURCES more.cpp ...]
#             [MODULES module ...])
#
# Declares one program of the family whose folder calls it: its executable
# build/bin/NAME from NAME/main.cpp (and any further sources), linked to the
# runtime, with the drawing variant it is written for. MODULES names the
# modules (add_module) that it loads at run time: they are built with it and
# before its test. When tests/NAME_test.cpp exists it becomes the program's test.
# Programs and modules call the runtime all the time (a pixel, an examination of
# the mouse): each call goes straight through its GOT entry instead of a PLT
# stub, one jump less (measured: a mouse examination and test 9.1 ns -> 7.5).
set(TINYDESK_CALLS_INTO_RUNTIME -fno-plt)

set(TINYDESK_PROGRAMS "" CACHE INTERNAL "every program declared")
set(TINYDESK_PROGRAM_LINES "" CACHE INTERNAL "every program declared, as family and name")

# name_test_program(TARGET SOURCE)
#
# The shared runtime asks every executable for its program description: a
# test whose source gives none is linked with the tests' own.
function(name_test_program target source)
  file(READ ${source} text)
  string(FIND "${text}" "program_description{" own_description)
  if(own_description EQUAL -1)
    target_link_libraries(${target} PRIVATE tinydesk_test_description)
  endif()
endfunction()

# add_module(NAME SOURCES file.cpp ...)
#
# Declares a module that programs load by name at run time (library.h): the
# shared module build/bin/NAME.so from the sources (relative to the calling
# folder), linked to the runtime that the program shares with it. Its C entries
# are the ones programs find by name; nothing else is exported.
function(add_module name)
  cmake_parse_arguments(MODULE "" "" "SOURCES" ${ARGN})
  if(NOT MODULE_SOURCES)
    message(FATAL_ERROR "add_module(${name}) needs SOURCES")
  endif()
  add_library(${name} MODULE ${MODULE_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE tinydesk)
  target_compile_options(${name} PRIVATE ${TINYDESK_CALLS_INTO_RUNTIME})
endfunction()

function(add_program name)
  cmake_parse_arguments(PROGRAM "" "VARIANT;SCREEN" "SOURCES;MODULES" ${ARGN})
  if(NOT PROGRAM_VARIANT)
    message(FATAL_ERROR "add_program(${name}) needs a VARIANT")
  endif()
  string(REPLACE "-" "_" variant ${PROGRAM_VARIANT})
  set(screen paced)
  if(PROGRAM_SCREEN)
    set(screen ${PROGRAM_SCREEN})
  endif()
  get_filename_component(family ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/main.cpp)
    message(FATAL_ERROR "add_program(${name}): ${family}/${name}/main.cpp is missing")
  endif()
  set(description ${CMAKE_BINARY_DIR}/descriptions/${name}.cpp)
  file(WRITE ${description}.in
    "#include \"tinydesk/program.h\"\n"
    "const tinydesk::ProgramDescription tinydesk::program_description{\"${name}\", \"${family}\", tinydesk::DrawingVariant::${variant}, tinydesk::ScreenKind::${screen}};\n")
  configure_file(${description}.in ${description} COPYONLY)
  set(sources ${name}/main.cpp)
  foreach(source ${PROGRAM_SOURCES})
    list(APPEND sources ${name}/${source})
  endforeach()
  add_executable(${name} ${sources} ${description})
  target_link_libraries(${name} PRIVATE tinydesk)
  target_compile_options(${name} PRIVATE ${TINYDESK_CALLS_INTO_RUNTIME})
  foreach(module ${PROGRAM_MODULES})
    add_dependencies(${name} ${module})
  endforeach()
  set(TINYDESK_PROGRAMS ${TINYDESK_PROGRAMS} ${name} CACHE INTERNAL "every program declared")
  set(TINYDESK_PROGRAM_LINES ${TINYDESK_PROGRAM_LINES} "${family} ${name}" CACHE INTERNAL "every program declared, as family and name")
  set(test_source ${CMAKE_SOURCE_DIR}/tests/${name}_test.cpp)
  if(BUILD_TESTING AND EXISTS ${test_source})
    add_executable(${name}_test ${test_source})
    target_link_libraries(${name}_test PRIVATE tinydesk_test_support tinydesk GTest::gtest_main)
    name_test_program(${name}_test ${test_source})
    # Tests may read the shared test data beside the repository (a clone's ../shared).
    target_compile_definitions(${name}_test PRIVATE TINYDESK_PROGRAM="$<TARGET_FILE:${name}>"
                                                    TINYDESK_SHARED_DIR="${PROJECT_SOURCE_DIR}/../shared")
    add_dependencies(${name}_test ${name})
    gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
