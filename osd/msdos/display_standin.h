// STAND-IN for the display's part of the platform layer until it lands: the
// one name the frame output needs of it that the shared header does not
// give, the wait for the vertical retrace.
#pragma once

void display_wait_retrace();
