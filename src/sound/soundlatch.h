// Sound latches: the one-way mailboxes through which a main processor passes
// command bytes to its sound processor. A write lands through a zero-delay
// timer, after the writing instruction, in emulated-time order.
#pragma once
#include "core/memory/memory.h"

inline constexpr int SOUNDLATCH_COUNT = 4;

// Offsets are ignored. Reads mark the latch as read.
data8_t soundlatch_r(offs_t offset);
data8_t soundlatch2_r(offs_t offset);
data8_t soundlatch3_r(offs_t offset);
data8_t soundlatch4_r(offs_t offset);
data16_t soundlatch_word_r(offs_t offset, data16_t mem_mask);
data16_t soundlatch2_word_r(offs_t offset, data16_t mem_mask);
data16_t soundlatch3_word_r(offs_t offset, data16_t mem_mask);
data16_t soundlatch4_word_r(offs_t offset, data16_t mem_mask);

void soundlatch_w(offs_t offset, data8_t data);
void soundlatch2_w(offs_t offset, data8_t data);
void soundlatch3_w(offs_t offset, data8_t data);
void soundlatch4_w(offs_t offset, data8_t data);
// The bits set in mem_mask keep their value from the last word written.
void soundlatch_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void soundlatch2_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void soundlatch3_word_w(offs_t offset, data16_t data, data16_t mem_mask);
void soundlatch4_word_w(offs_t offset, data16_t data, data16_t mem_mask);

// Store the cleared value at once.
void soundlatch_clear_w(offs_t offset, data8_t data);
void soundlatch2_clear_w(offs_t offset, data8_t data);
void soundlatch3_clear_w(offs_t offset, data8_t data);
void soundlatch4_clear_w(offs_t offset, data8_t data);
void soundlatch_setclearedvalue(int value);

// Where the zero-delay timers land a write.
void soundlatch_callback(int param);
void soundlatch2_callback(int param);
void soundlatch3_callback(int param);
void soundlatch4_callback(int param);

// Registers the four latches with the save states (module "soundlatch",
// instance = latch). The sound start calls it.
void soundlatch_register_state();
