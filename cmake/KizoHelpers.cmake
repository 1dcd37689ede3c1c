# Helpers shared by the folder CMake files.

# kizo_library(<target> <dir> [SUBDIRS <names...>] [DEPS <libs...>])
# Compiles every .cpp (and .c) directly in <dir>, and in each named subfolder
# of it, into one static library. A folder without sources is an error: a
# folder exists once its first real file does.
function(kizo_library target dir)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS" ${ARGN})
  set(globs ${dir}/*.cpp ${dir}/*.c)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND globs ${dir}/${sub}/*.cpp ${dir}/${sub}/*.c)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    message(FATAL_ERROR "kizo_library(${target}): no sources in ${dir}")
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(EXISTS ${dir}/extra.cmake)
    include(${dir}/extra.cmake)
  endif()
endfunction()

# kizo_test_dir(<label> <dir> LIBS <libs...> [PLATFORM <target>])
# Every <dir>/test_*.cpp becomes one test executable labelled <label>, on the
# headless platform unless another is named.
function(kizo_test_dir label dir)
  cmake_parse_arguments(ARG "" "PLATFORM" "LIBS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM kizo_osd_headless kizo_testsupport_headless)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/test_*.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    set(exe ${label}_${name})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} kizo_testsupport ${ARG_PLATFORM} GTest::gtest GTest::gtest_main)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # Parameterised tests are named by their generator or their index: the
    # printed parameter value (raw bytes of a record, pointers) would differ
    # between builds.
    gtest_discover_tests(${exe} NO_PRETTY_VALUES PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
  endforeach()
  set(KIZO_TEST_LABEL ${label})
  if(EXISTS ${dir}/extra.cmake)
    include(${dir}/extra.cmake)
  endif()
endfunction()

# kizo_libfuzzer_target(<name> SOURCES <files...> LIBS <libs...> [RUNS n] [ARGS <libFuzzer options...>])
# With -DKIZO_FUZZ=ON under clang: a libFuzzer binary <name> over the
# LLVMFuzzerTestOneInput of its sources, and a test "fuzz.<name>" (label fuzz)
# that runs it for a fixed number of inputs from a fixed seed. Elsewhere it
# does nothing (each fuzz source also has a replay test of its own).
function(kizo_libfuzzer_target name)
  cmake_parse_arguments(ARG "" "RUNS" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT KIZO_FUZZ OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  if(NOT ARG_RUNS)
    set(ARG_RUNS 50000)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kizo_testsupport kizo_osd_headless)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME fuzz.${name} COMMAND ${name} -runs=${ARG_RUNS} -seed=1 -max_len=65536 ${ARG_ARGS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()
