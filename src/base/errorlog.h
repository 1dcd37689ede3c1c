// The error log: warnings and traces of every subsystem, written to
// "error.log" only when the program was started with "-log".
#pragma once
#include <cstdio>

// The open log, or null. Tests may point it at a memory stream.
extern FILE *errorlog;

// printf-style; writes the text as it stands (no prefix, no time stamp, no
// added newline, no flush) when the log is open, else does nothing.
void errorlog_write(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Opens "error.log" in the current directory, created anew (a FIFO, a
// terminal or a device as osd_fopen_output opens them). 0 on success, 1 with
// errno set.
int errorlog_open();
// Flushes and closes the log when it is open.
void errorlog_close();
// Flushes the log when it is open (the signal handler's first step).
void errorlog_flush();
