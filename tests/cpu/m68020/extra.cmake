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
# The lockstep test runs the same images on both 68000-family cores.
if(TARGET m68020_test_programs AND TARGET m68000_programs)
  file(GLOB m68020_host_c CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/cpu/m68000/programs/*.c)
  target_sources(m68020_test_programs PRIVATE ${m68020_host_c})
  target_include_directories(m68020_test_programs PRIVATE ${CMAKE_SOURCE_DIR}/tests/cpu/m68000/programs/runtime)
  foreach(t m68020_test_programs m68020_test_lockstep)
    add_dependencies(${t} m68000_programs)
    target_compile_definitions(${t} PRIVATE M68K_PROGRAM_DIR="${CMAKE_CURRENT_BINARY_DIR}/m68000_programs")
  endforeach()
endif()

# The same C programs and this folder's own (programs/*.c: bit fields, long
# multiplies and divides, full-format indices) cross-compiled for the 68020,
# as <name>_020.bin and .sym, run on the 68020 model against the host build.
find_program(M68K_GCC m68k-linux-gnu-gcc)
file(GLOB m68020_c CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/*.c)
if(M68K_GCC AND TARGET m68020_test_programs)
  set(c020_src ${CMAKE_SOURCE_DIR}/tests/cpu/m68000/programs)
  set(c020_cflags -m68020 -ffreestanding -nostdlib -fno-builtin -fno-pic -fno-tree-loop-distribute-patterns -O2
                  -DM68K_TARGET -I${c020_src}/runtime)
  add_custom_command(OUTPUT ${m68020_prog_dir}/crt0_020.o
    COMMAND ${M68K_AS} -m68020 -o ${m68020_prog_dir}/crt0_020.o ${c020_src}/crt0.s
    DEPENDS ${c020_src}/crt0.s VERBATIM)
  add_custom_command(OUTPUT ${m68020_prog_dir}/runtime_020.o
    COMMAND ${M68K_GCC} ${c020_cflags} -c -o ${m68020_prog_dir}/runtime_020.o ${c020_src}/runtime/m68k_runtime.c
    DEPENDS ${c020_src}/runtime/m68k_runtime.c ${c020_src}/runtime/m68k_runtime.h VERBATIM)
  file(GLOB c020_shared CONFIGURE_DEPENDS ${c020_src}/*.c)
  set(c020_outputs)
  foreach(src ${c020_shared} ${m68020_c})
    get_filename_component(name ${src} NAME_WE)
    set(base ${m68020_prog_dir}/${name}_020)
    add_custom_command(OUTPUT ${base}.bin ${base}.sym
      COMMAND ${M68K_GCC} ${c020_cflags} -c -o ${base}.o ${src}
      COMMAND ${M68K_LD} -e _start -Ttext=0x1000 -o ${base}.elf ${m68020_prog_dir}/crt0_020.o ${base}.o
              ${m68020_prog_dir}/runtime_020.o
      COMMAND ${M68K_OBJCOPY} -O binary ${base}.elf ${base}.bin
      COMMAND ${M68K_NM} -n ${base}.elf > ${base}.sym
      DEPENDS ${src} ${m68020_prog_dir}/crt0_020.o ${m68020_prog_dir}/runtime_020.o ${c020_src}/runtime/m68k_runtime.h
      VERBATIM)
    list(APPEND c020_outputs ${base}.bin ${base}.sym)
  endforeach()
  add_custom_target(m68020_c_programs ALL DEPENDS ${c020_outputs})
  add_dependencies(m68020_test_programs m68020_c_programs)
  target_sources(m68020_test_programs PRIVATE ${m68020_c})
  set_source_files_properties(${m68020_c} PROPERTIES COMPILE_OPTIONS "-O2")
endif()
