# 68020-core test programs: every programs/*.s is assembled for the model its
# name ends in (_68000 or _68020; -m68020 otherwise) and linked at 0x1000 into
# a raw image (.bin) and a symbol list (.sym) that the tests read.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(M68K_NM m68k-linux-gnu-nm REQUIRED)

set(m68020_prog_dir ${CMAKE_CURRENT_BINARY_DIR}/m68020_programs)
file(MAKE_DIRECTORY ${m68020_prog_dir})
set(m68020_outputs)
file(GLOB m68020_asm CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/*.s)
foreach(src ${m68020_asm})
  get_filename_component(name ${src} NAME_WE)
  set(cpu -m68020)
  if(name MATCHES "_68000$")
    set(cpu -m68000)
  endif()
  set(base ${m68020_prog_dir}/${name})
  add_custom_command(OUTPUT ${base}.bin ${base}.sym
    COMMAND ${M68K_AS} ${cpu} -o ${base}.o ${src}
    COMMAND ${M68K_LD} -e 0 -Ttext=0x1000 -o ${base}.elf ${base}.o
    COMMAND ${M68K_OBJCOPY} -O binary ${base}.elf ${base}.bin
    COMMAND ${M68K_NM} -n ${base}.elf > ${base}.sym
    DEPENDS ${src} VERBATIM)
  list(APPEND m68020_outputs ${base}.bin ${base}.sym)
endforeach()
add_custom_target(m68020_programs ALL DEPENDS ${m68020_outputs})

file(GLOB m68020_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.cpp)
foreach(src ${m68020_tests})
  get_filename_component(tname ${src} NAME_WE)
  add_dependencies(m68020_${tname} m68020_programs)
  target_compile_definitions(m68020_${tname} PRIVATE M68020_PROGRAM_DIR="${m68020_prog_dir}")
endforeach()

# The 68020-core benchmark (bench/bench_m68020.cpp) runs these programs too;
# the bench folder is configured after this one.
function(m68020_wire_bench prog_dir)
  if(TARGET bench_m68020)
    add_dependencies(bench_m68020 m68020_programs)
    target_compile_definitions(bench_m68020 PRIVATE M68020_PROGRAM_DIR="${prog_dir}")
  endif()
endfunction()
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL m68020_wire_bench [[${m68020_prog_dir}]])")

# The C programs of the 68000 core's conformance test, as cross-compiled for
# the 68000 there, run on this core's 68000 model; the host side is the same
# sources compiled natively.
if(TARGET m68020_test_programs AND TARGET m68000_programs)
  file(GLOB m68020_host_c CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cpu/m68000/programs/*.c)
  target_sources(m68020_test_programs PRIVATE ${m68020_host_c})
  target_include_directories(m68020_test_programs PRIVATE ${CMAKE_SOURCE_DIR}/tests/cpu/m68000/programs/runtime)
  add_dependencies(m68020_test_programs m68000_programs)
  target_compile_definitions(m68020_test_programs PRIVATE M68K_PROGRAM_DIR="${CMAKE_CURRENT_BINARY_DIR}/m68000_programs")
endif()
