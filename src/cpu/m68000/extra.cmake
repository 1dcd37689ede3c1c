# The opcode map is computed at compile time; the decoder runs over all
# 65,536 opcodes in every handler family's translation unit.
target_compile_options(kizo_m68000 PRIVATE -fconstexpr-ops-limit=4000000000 -fconstexpr-loop-limit=1000000)
