// The options record and the search paths the option readers fill.
#include "frontend/options.h"

RunOptions run_options;
int ignore_config;
const char *rompath = ".;ROMS";
const char *samplepath = ".;SAMPLES";
const char *romdir = nullptr;
