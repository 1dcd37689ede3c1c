// The error log behind errorlog_write.
#include "base/errorlog.h"

#include <cstdarg>

#include "base/fileio.h"

FILE *errorlog = nullptr;

void errorlog_write(const char *format, ...)
{
    if (!errorlog)
        return;
    va_list args;
    va_start(args, format);
    vfprintf(errorlog, format, args);
    va_end(args);
}

int errorlog_open()
{
    errorlog_close();
    // As the other outputs the user names: a FIFO that no one reads is
    // refused at once, where a plain open would wait for a reader for ever.
    errorlog = osd_fopen_output("error.log");
    return errorlog ? 0 : 1;
}

void errorlog_close()
{
    if (errorlog) {
        std::fclose(errorlog);
        errorlog = nullptr;
    }
}

void errorlog_flush()
{
    if (errorlog)
        std::fflush(errorlog);
}
