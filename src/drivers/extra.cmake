# The game records and their ROM lists, made from the game-list table and the
# ROM-set facts; the generator checks every list and stops the build on a fault.
set(kizo_gamelist_out ${CMAKE_CURRENT_BINARY_DIR}/gamelist_records.cpp)
add_custom_command(
  OUTPUT ${kizo_gamelist_out}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/gen_gamelist.py
          ${dir}/gamelist.tsv ${KIZO_ROMDATA_DIR} ${kizo_gamelist_out}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_gamelist.py ${dir}/gamelist.tsv
          ${KIZO_ROMDATA_DIR}/games.tsv ${KIZO_ROMDATA_DIR}/sets.tsv ${KIZO_ROMDATA_DIR}/roms.tsv
  COMMENT "Game records and ROM lists from the ROM-set facts"
  VERBATIM)
target_sources(${target} PRIVATE ${kizo_gamelist_out})
