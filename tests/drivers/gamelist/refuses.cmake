# Runs the game-list generator on a copy of its inputs with one fault put in
# and expects it to stop the build with the fault's message.
#   cmake -DPYTHON= -DGEN= -DTABLE= -DCHOICES= -DROMDATA= -DCONFIG= -DWORK= -DFAULT= -P refuses.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/romdata)
foreach(name games.tsv sets.tsv roms.tsv neogeo_second_roms.tsv)
  file(READ ${ROMDATA}/${name} text)
  set(romdata_${name} "${text}")
endforeach()
file(READ ${CONFIG} config)
file(READ ${CHOICES} choices)
file(READ ${TABLE} table)

if(FAULT STREQUAL "misspelt_config_row")
  # forgottn's row misspelt: the game would fall back to the CPS2 row.
  string(REPLACE "{\"forgottn\"," "{\"forgotn\"," config "${config}")
  set(expected "forgottn: no row of its own in the CPS configuration table")
elseif(FAULT STREQUAL "telling_row_differs")
  # forgottn's Z80 ROM twice its size: its list no longer is the one the
  # board description gives.
  string(REPLACE "forgottn\t\t13\tlwu00\t65536" "forgottn\t\t13\tlwu00\t131072" romdata_roms.tsv "${romdata_roms.tsv}")
  set(expected "forgottn: the list differs from the board description's")
elseif(FAULT STREQUAL "choice_of_no_game")
  string(APPEND choices "nosuchgm\t-\tA Game Not in the List\t-\t-\ta misspelt name\n")
  set(expected "nosuchgm is no game of the list")
elseif(FAULT STREQUAL "short_name_twice")
  # A second row of an existing name.
  string(APPEND table "CPS1\tghouls\t-\tcps1\tghouls\tinit_cps1\t0x0\n")
  set(expected "a short name is given twice")
elseif(FAULT STREQUAL "clone_of_unknown_parent")
  string(REPLACE "CPS1\tlostwrld\tforgottn\t" "CPS1\tlostwrld\tforgotnn\t" table "${table}")
  set(expected "lostwrld: clone of unknown forgotnn")
elseif(FAULT STREQUAL "chunk_past_region_end")
  # mslug's Z80 ROM one byte longer than the 0x40000 bytes of its region.
  string(REPLACE "\nmslug\tneogeo\t6\t201-m1.bin\t131072\t" "\nmslug\tneogeo\t6\t201-m1.bin\t262145\t"
         romdata_roms.tsv "${romdata_roms.tsv}")
  set(expected "mslug: 201-m1.bin lies outside its region REGION_CPU2 (0x40000 bytes)")
elseif(FAULT STREQUAL "sprite_pair_first_larger")
  string(REPLACE "\nmslug\tneogeo\t3\t201-c2.bin\t4194304\t" "\nmslug\tneogeo\t3\t201-c2.bin\t2097152\t"
         romdata_roms.tsv "${romdata_roms.tsv}")
  set(expected "mslug: sprite pair 201-c1.bin/201-c2.bin differ in size")
elseif(FAULT STREQUAL "sprite_pair_second_larger")
  string(REPLACE "\nmslug\tneogeo\t2\t201-c1.bin\t4194304\t" "\nmslug\tneogeo\t2\t201-c1.bin\t2097152\t"
         romdata_roms.tsv "${romdata_roms.tsv}")
  set(expected "mslug: sprite pair 201-c1.bin/201-c2.bin differ in size")
else()
  message(FATAL_ERROR "unknown fault ${FAULT}")
endif()

foreach(name games.tsv sets.tsv roms.tsv neogeo_second_roms.tsv)
  file(WRITE ${WORK}/romdata/${name} "${romdata_${name}}")
endforeach()
file(WRITE ${WORK}/cps1_config.cpp "${config}")
file(WRITE ${WORK}/choices.tsv "${choices}")
file(WRITE ${WORK}/gamelist.tsv "${table}")
execute_process(COMMAND ${PYTHON} ${GEN} ${WORK}/gamelist.tsv ${WORK}/choices.tsv ${WORK}/romdata ${WORK}/cps1_config.cpp
                        ${WORK}/out.cpp
                RESULT_VARIABLE result ERROR_VARIABLE err OUTPUT_QUIET)
file(REMOVE_RECURSE ${WORK})
if(result EQUAL 0)
  message(FATAL_ERROR "the generator took the fault ${FAULT}")
endif()
string(FIND "${err}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the generator stopped without \"${expected}\":\n${err}")
endif()
