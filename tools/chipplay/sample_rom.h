// The sample ROM of a chipplay row: the --rom file copied into a memory
// region for the chip to read, and freed again after the play.
#pragma once
#include "chipplay/chipplay.h"

// Null on success, else what is wrong; chip names the chip in the message.
const char *chipplay_load_sample_rom(const ChipplaySetup &setup, int region, const char *chip);
void chipplay_free_sample_rom(int region);
