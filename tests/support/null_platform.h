// Tests script the headless platform through its own header.
#pragma once
#include "osd/headless/null_platform.h"
