// The record through which the platform's logic reaches the PC stand-in.
#include "osd/pc/pc_io.h"

PcIo *pc_io;
