# The artwork tests write their pictures with libpng, the independent oracle
# that only tests link.
find_package(PNG REQUIRED)
target_link_libraries(frontend_test_artwork PRIVATE PNG::PNG)

# The cheat tests' 68000 programs: every programs/*.s assembled and linked at
# 0 (vectors first) into a raw image the tests read; the tests run them on
# the 68000 core.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
set(frontend_prog_dir ${CMAKE_CURRENT_BINARY_DIR}/frontend_programs)
file(MAKE_DIRECTORY ${frontend_prog_dir})
set(frontend_prog_outputs)
file(GLOB frontend_m68k CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/*.s)
foreach(src ${frontend_m68k})
  get_filename_component(name ${src} NAME_WE)
  set(out ${frontend_prog_dir}/${name}.68k)
  add_custom_command(OUTPUT ${out}
    COMMAND ${M68K_AS} -m68000 -o ${frontend_prog_dir}/${name}.o ${src}
    COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${frontend_prog_dir}/${name}.elf ${frontend_prog_dir}/${name}.o
    COMMAND ${M68K_OBJCOPY} -O binary ${frontend_prog_dir}/${name}.elf ${out}
    DEPENDS ${src} VERBATIM)
  list(APPEND frontend_prog_outputs ${out})
endforeach()
add_custom_target(frontend_programs ALL DEPENDS ${frontend_prog_outputs})
foreach(t frontend_test_cheat frontend_test_cheat_menu frontend_test_cheat_search)
  if(TARGET ${t})
    add_dependencies(${t} frontend_programs)
    target_compile_definitions(${t} PRIVATE FRONTEND_PROGRAM_DIR="${frontend_prog_dir}")
    target_link_libraries(${t} PRIVATE kizo_cpus)
  endif()
endforeach()

# The cheat-file reader's fuzz target: a replay driver runs mutated files
# briefly as a test; with clang and -DKIZO_FUZZ=ON also the libFuzzer build.
set(cheat_fuzz_src ${CMAKE_CURRENT_LIST_DIR}/fuzz_cheat_file.cpp)
add_executable(frontend_fuzz_cheat_file ${cheat_fuzz_src} ${CMAKE_CURRENT_LIST_DIR}/fuzz_cheat_file_main.cpp)
target_link_libraries(frontend_fuzz_cheat_file PRIVATE kizo_frontend kizo_testsupport kizo_osd_headless)
target_include_directories(frontend_fuzz_cheat_file PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_test(NAME frontend_fuzz_cheat_file_short COMMAND frontend_fuzz_cheat_file 20000)
set_tests_properties(frontend_fuzz_cheat_file_short PROPERTIES LABELS frontend)
kizo_libfuzzer_target(frontend_libfuzzer_cheat_file SOURCES ${cheat_fuzz_src} LIBS kizo_frontend)

# The cheat engine's tests also answer to "cheat".
set(cheat_labels_script ${CMAKE_CURRENT_BINARY_DIR}/frontend_cheat_labels.cmake)
file(WRITE ${cheat_labels_script} [=[
foreach(t IN LISTS frontend_test_cheat_TESTS frontend_test_cheat_search_TESTS frontend_test_cheat_menu_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "frontend;cheat")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${cheat_labels_script})
set_tests_properties(frontend_fuzz_cheat_file_short PROPERTIES LABELS "frontend;cheat")

# A settings file that hangs its parser, or a FIFO that would make its read
# wait, fails its test through this timeout.
set(config_timeout_script ${CMAKE_CURRENT_BINARY_DIR}/frontend_config_timeout.cmake)
file(WRITE ${config_timeout_script} [=[
foreach(t IN LISTS frontend_test_config_TESTS)
  set_tests_properties("${t}" PROPERTIES TIMEOUT 60)
endforeach()
# A read-back that looks each key up takes many minutes on its 50,000 sections.
set_tests_properties(Options.AKizoCfgWithManySectionsIsWrittenBackInOnePass PROPERTIES TIMEOUT 30)
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${config_timeout_script})

# libFuzzer targets of the files the front end reads: kizo.cfg (a hang in its
# parser is a timeout), the history and information files, hiscore.dat with
# the ".hi" file, and the language file.
kizo_libfuzzer_target(frontend_libfuzzer_config_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_config_file.cpp
                      LIBS kizo_frontend RUNS 10000 ARGS -timeout=30)
foreach(reader datafile hiscore language)
  kizo_libfuzzer_target(frontend_libfuzzer_${reader} SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_${reader}.cpp
                        LIBS kizo_frontend)
endforeach()
foreach(reader config_file datafile hiscore language)
  if(TARGET frontend_libfuzzer_${reader})
    target_compile_definitions(frontend_libfuzzer_${reader} PRIVATE
                               KIZO_FUZZ_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/fuzz_work")
  endif()
endforeach()
