# The 68000 benchmark runs the cross-compiled test programs.
if(TARGET bench_m68000 AND TARGET m68000_programs)
  add_dependencies(bench_m68000 m68000_programs)
  target_compile_definitions(bench_m68000 PRIVATE M68K_PROGRAM_DIR="${CMAKE_BINARY_DIR}/tests/m68000_programs")
endif()
