// The options record and the search paths the option readers fill.
#include "base/options.h"

RunOptions run_options;
int ignore_config;
const char *rompath = ".;ROMS";
const char *samplepath = ".;SAMPLES";
const char *romdir = nullptr;
const char *nvramdir = "NVRAM";
const char *hidir = "HI";
const char *cfgdir = "CFG";
const char *inpdir = "INP";
const char *stadir = "STA";
const char *artworkdir = "ARTWORK";
const char *memcarddir = "MEMCARD";
const char *snapdir = "SNAP";
const char *cheatdir = ".";
