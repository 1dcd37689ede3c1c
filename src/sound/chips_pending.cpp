// Stand-ins for the sound chips that are not emulated yet: a board that lists
// one fails to start its sound with a log line naming the chip. Each block
// goes away when its chip's own file defines the functions.
#include "base/errorlog.h"
#include "sound/sndchips.h"

namespace {

int not_emulated(const BoardSound *msound)
{
    errorlog_write("Error: sound chip %s is not emulated in this build\n", sound_name(msound));
    return 1;
}

}  // namespace

// ---- AY-3-8910 -------------------------------------------------------------------------
int AY8910_chip_start(const BoardSound *msound) { return not_emulated(msound); }
void AY8910_chip_reset() {}

// ---- YM2610 and YM2610B ----------------------------------------------------------------
int YM2610_chip_start(const BoardSound *msound) { return not_emulated(msound); }
int YM2610B_chip_start(const BoardSound *msound) { return not_emulated(msound); }
void YM2610_chip_stop() {}
void YM2610_chip_reset() {}

// ---- ADPCM voices and the OKIM6295 -----------------------------------------------------
int ADPCM_chip_start(const BoardSound *msound) { return not_emulated(msound); }
void ADPCM_chip_stop() {}
void ADPCM_chip_update() {}
int OKIM6295_chip_start(const BoardSound *msound) { return not_emulated(msound); }
void OKIM6295_chip_stop() {}
void OKIM6295_chip_update() {}

// ---- QSound ----------------------------------------------------------------------------
int qsound_chip_start(const BoardSound *msound) { return not_emulated(msound); }
void qsound_chip_stop() {}
