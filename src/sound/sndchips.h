// The functions of the chip rows of the sound interface table, by chip; each
// chip's own files define them.
#pragma once
#include "sound/sndintrf.h"

// ---- AY-3-8910 -------------------------------------------------------------------------
int AY8910_chip_start(const BoardSound *msound);
void AY8910_chip_stop();
void AY8910_chip_reset();

// ---- YM2151 ----------------------------------------------------------------------------
int YM2151_chip_start(const BoardSound *msound);
void YM2151_chip_stop();
void YM2151_chip_reset();

// ---- YM2610 and YM2610B ----------------------------------------------------------------
int YM2610_chip_start(const BoardSound *msound);
int YM2610B_chip_start(const BoardSound *msound);
void YM2610_chip_stop();
void YM2610_chip_reset();

// ---- ADPCM voices and the OKIM6295 -----------------------------------------------------
int ADPCM_chip_start(const BoardSound *msound);
void ADPCM_chip_stop();
void ADPCM_chip_update();
int OKIM6295_chip_start(const BoardSound *msound);
void OKIM6295_chip_stop();
void OKIM6295_chip_update();

// ---- QSound ----------------------------------------------------------------------------
int qsound_chip_start(const BoardSound *msound);
void qsound_chip_stop();

// ---- count and clock queries (sndintrf.cpp): fixed words of the chip record ------------
int AY8910_num(const BoardSound *msound);
int AY8910_clock(const BoardSound *msound);
int YM2151_num(const BoardSound *msound);
int YM2151_clock(const BoardSound *msound);
int YM2610_num(const BoardSound *msound);
int YM2610_clock(const BoardSound *msound);
int ADPCM_num(const BoardSound *msound);
int OKIM6295_num(const BoardSound *msound);
int OKIM6295_clock(const BoardSound *msound);
int qsound_clock(const BoardSound *msound);
