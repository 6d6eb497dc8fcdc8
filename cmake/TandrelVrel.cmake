# tv_add_library(<target> <folder> [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [EXCLUDE file...])
# Builds every .cpp below <folder> into one static library, so that new files need no
# build change. The include root is the project root (#include "platform/mfc/CWnd.h").
function(tv_add_library target folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${ex})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
  endif()
endfunction()

# tv_precompile_test_headers(<target>): tests/support/PrecompiledTestHeaders.h, compiled once for
# the target. With clang the precompiled file carries no time stamp, so that ccache (with the
# sloppiness scripts/build sets) can keep it and the files compiled with it.
function(tv_precompile_test_headers target)
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/PrecompiledTestHeaders.h)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# tv_add_test(<name> LABEL <unit|ui|integration|e2e> SOURCES ... LIBS ...)
# One GoogleTest program; each test case becomes one ctest test carrying the label.
# Window tests run offscreen; every test gets a private runtime and config folder.
function(tv_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # The tests' own code is built without optimisation: it is most of what the build compiles and
  # its speed hardly matters. The program's code it tests keeps the build's optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0>)
  tv_precompile_test_headers(${name})
  if(ARG_LABEL STREQUAL "e2e")
    set_property(GLOBAL APPEND PROPERTY TV_E2E_TESTS ${name})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
      TV_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TV_TEST_ARTIFACTS="${CMAKE_BINARY_DIR}/test-artifacts")
  # The test environment (source folder, artifact folder, sanitizer settings) is compiled into
  # each program (tests/support/TestEnvironment.cpp): a list-valued ENVIRONMENT does not survive
  # test discovery, so only the one value below is passed this way.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# tv_add_programs_and_flows_target(): the target `programs_and_flows`, every program, tool and
# benchmark with the whole-program flows' test programs (label e2e), but none of the other test
# programs: what scripts/test builds in the plain build, whose other tests run in the sanitizer
# build.
function(tv_collect_executables dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(source_dir ${t} SOURCE_DIR)
    if(type STREQUAL "EXECUTABLE" AND NOT source_dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tv_collect_executables(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tv_add_programs_and_flows_target)
  tv_collect_executables(${CMAKE_SOURCE_DIR} programs)
  get_property(flows GLOBAL PROPERTY TV_E2E_TESTS)
  add_custom_target(programs_and_flows)
  add_dependencies(programs_and_flows ${programs} ${flows})
endfunction()
