# The game records and their ROM lists, made from the game-list table, the
# per-game choices and the ROM-set facts (the second Neo-Geo listing names
# the sound banks the first leaves open); the generator checks every list, and
# that every CPS1 game has its own row in the CPS configuration table, and
# stops the build on a fault.
set(kizo_gamelist_out ${CMAKE_CURRENT_BINARY_DIR}/gamelist_records.cpp)
add_custom_command(
  OUTPUT ${kizo_gamelist_out}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_gamelist.py
          ${dir}/gamelist.tsv ${dir}/gamelist_sets.tsv ${KIZO_ROMDATA_DIR}
          ${CMAKE_SOURCE_DIR}/src/video/cps1_config.cpp ${kizo_gamelist_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_gamelist.py ${dir}/gamelist.tsv ${dir}/gamelist_sets.tsv
          ${CMAKE_SOURCE_DIR}/src/video/cps1_config.cpp
          ${KIZO_ROMDATA_DIR}/games.tsv ${KIZO_ROMDATA_DIR}/sets.tsv ${KIZO_ROMDATA_DIR}/roms.tsv
          ${KIZO_ROMDATA_DIR}/neogeo_second_roms.tsv
  COMMENT "Game records and ROM lists from the ROM-set facts"
  VERBATIM)
target_sources(${target} PRIVATE ${kizo_gamelist_out})
