# 68000 test programs: every programs/*.s is assembled for the 68000 and
# linked at 0x1000; every programs/*.c is cross-compiled for the 68000 with
# its start-up stub and runtime helpers and linked at 0x1000 too. Each gives a
# raw image (.bin, loaded at 0x1000) and a symbol list (.sym) that the tests read.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(M68K_NM m68k-linux-gnu-nm REQUIRED)
find_program(M68K_GCC m68k-linux-gnu-gcc)

set(m68k_prog_dir ${CMAKE_CURRENT_BINARY_DIR}/m68000_programs)
file(MAKE_DIRECTORY ${m68k_prog_dir})
set(m68k_src ${CMAKE_CURRENT_LIST_DIR}/programs)
set(m68k_outputs)

function(m68k_image name)
  set(elf ${m68k_prog_dir}/${name}.elf)
  add_custom_command(OUTPUT ${m68k_prog_dir}/${name}.bin ${m68k_prog_dir}/${name}.sym
    COMMAND ${M68K_OBJCOPY} -O binary ${elf} ${m68k_prog_dir}/${name}.bin
    COMMAND ${M68K_NM} -n ${elf} > ${m68k_prog_dir}/${name}.sym
    DEPENDS ${elf} VERBATIM)
  set(m68k_outputs ${m68k_outputs} ${m68k_prog_dir}/${name}.bin ${m68k_prog_dir}/${name}.sym PARENT_SCOPE)
endfunction()

file(GLOB m68k_asm CONFIGURE_DEPENDS ${m68k_src}/*.s)
foreach(src ${m68k_asm})
  get_filename_component(name ${src} NAME_WE)
  if(name STREQUAL "crt0")
    continue()
  endif()
  add_custom_command(OUTPUT ${m68k_prog_dir}/${name}.elf
    COMMAND ${M68K_AS} -m68000 -o ${m68k_prog_dir}/${name}.o ${src}
    COMMAND ${M68K_LD} -e 0 -Ttext=0x1000 -o ${m68k_prog_dir}/${name}.elf ${m68k_prog_dir}/${name}.o
    DEPENDS ${src} VERBATIM)
  m68k_image(${name})
endforeach()

file(GLOB m68k_c CONFIGURE_DEPENDS ${m68k_src}/*.c)
if(m68k_c)
  if(NOT M68K_GCC)
    message(FATAL_ERROR "m68k-linux-gnu-gcc is needed for the 68000 conformance programs")
  endif()
  set(crt0 ${m68k_src}/crt0.s)
  set(runtime ${m68k_src}/runtime/m68k_runtime.c)
  set(cflags -m68000 -ffreestanding -nostdlib -fno-builtin -fno-pic -fno-tree-loop-distribute-patterns -O2
             -DM68K_TARGET -I${m68k_src}/runtime)
  add_custom_command(OUTPUT ${m68k_prog_dir}/crt0.o
    COMMAND ${M68K_AS} -m68000 -o ${m68k_prog_dir}/crt0.o ${crt0}
    DEPENDS ${crt0} VERBATIM)
  add_custom_command(OUTPUT ${m68k_prog_dir}/m68k_runtime.o
    COMMAND ${M68K_GCC} ${cflags} -c -o ${m68k_prog_dir}/m68k_runtime.o ${runtime}
    DEPENDS ${runtime} ${m68k_src}/runtime/m68k_runtime.h VERBATIM)
  foreach(src ${m68k_c})
    get_filename_component(name ${src} NAME_WE)
    add_custom_command(OUTPUT ${m68k_prog_dir}/${name}.elf
      COMMAND ${M68K_GCC} ${cflags} -c -o ${m68k_prog_dir}/${name}.o ${src}
      COMMAND ${M68K_LD} -e _start -Ttext=0x1000 -o ${m68k_prog_dir}/${name}.elf
              ${m68k_prog_dir}/crt0.o ${m68k_prog_dir}/${name}.o ${m68k_prog_dir}/m68k_runtime.o
      DEPENDS ${src} ${m68k_prog_dir}/crt0.o ${m68k_prog_dir}/m68k_runtime.o ${m68k_src}/runtime/m68k_runtime.h VERBATIM)
    m68k_image(${name})
  endforeach()
endif()

add_custom_target(m68000_programs ALL DEPENDS ${m68k_outputs})

# The host side of the conformance test: the same C sources, compiled natively.
if(TARGET m68000_test_conformance)
  set(m68k_host_c ${m68k_c})
  target_sources(m68000_test_conformance PRIVATE ${m68k_host_c})
  set_source_files_properties(${m68k_host_c} PROPERTIES COMPILE_OPTIONS "-O2")
  target_include_directories(m68000_test_conformance PRIVATE ${m68k_src}/runtime)
endif()

file(GLOB m68k_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.cpp)
foreach(src ${m68k_tests})
  get_filename_component(tname ${src} NAME_WE)
  add_dependencies(m68000_${tname} m68000_programs)
  target_compile_definitions(m68000_${tname} PRIVATE M68K_PROGRAM_DIR="${m68k_prog_dir}")
endforeach()

# The 68000 benchmark (bench/bench_m68000.cpp) runs these programs too. The
# bench folder is configured after this one, so the wiring waits for the end
# of the top-level configure.
function(m68k_wire_bench prog_dir)
  if(TARGET bench_m68000)
    add_dependencies(bench_m68000 m68000_programs)
    target_compile_definitions(bench_m68000 PRIVATE M68K_PROGRAM_DIR="${prog_dir}")
  endif()
endfunction()
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL m68k_wire_bench [[${m68k_prog_dir}]])")
