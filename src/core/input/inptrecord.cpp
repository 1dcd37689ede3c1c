// Input recording and playback: after the header the log holds, per frame,
// the 20 port values (big-endian) and, between frames, the value of every
// read of an analog port. A recording that cannot be written is told once,
// stops, and is cut back to its last whole frame, so that it still plays back.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "core/input/inptport.h"

FakeFileHandle *record_file;
FakeFileHandle *playback_file;

namespace {

// The recording begun by inputport_record_start: its name on the console,
// the bytes written, and those that end with a whole frame (a frame record
// and the analog records after it) and reached the file. Once a write
// failed, nothing more is written to it.
struct Recording {
    std::string name;
    int64_t written;
    int64_t whole;
    bool failed;
};
Recording recording;

// Two bytes of the playback log, high first; false when the log ends.
bool read_value(uint16_t *value)
{
    uint8_t b[2];
    if (osd_fread(playback_file, b, 2) != 2)
        return false;
    *value = uint16_t(b[0] << 8 | b[1]);
    return true;
}

void tell_failure(int error)
{
    std::printf("The recording %s could not be written: %s\n", recording.name.c_str(),
                std::strerror(error ? error : EIO));
    std::fflush(stdout);
}

void stop_recording(FakeFileHandle *f, int error)
{
    recording.failed = true;
    record_file = nullptr;
    tell_failure(error);
    if (osd_fcut(f, recording.whole) != 0)
        errorlog_write("Error: %s could not be cut back to its last whole frame: %s\n", recording.name.c_str(),
                       std::strerror(errno));
}

void record_bytes(FakeFileHandle *f, const void *bytes, int length)
{
    if (!f || recording.failed)
        return;
    errno = 0;
    const int n = osd_fwrite(f, bytes, length);
    if (n != length) {
        stop_recording(f, errno);
        return;
    }
    recording.written += n;
}

void write_value(uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    record_bytes(record_file, b, 2);
}

}  // namespace

void inputport_record_start(FakeFileHandle *f, const char *name, const void *header, int length)
{
    recording = Recording{name, 0, 0, false};
    record_bytes(f, header, length);
}

void inputport_record_close(FakeFileHandle *f)
{
    if (f && !recording.failed && osd_fflush(f) != 0)
        stop_recording(f, errno);
    if (osd_fclose_checked(f) != 0 && !recording.failed)
        tell_failure(errno);
    if (record_file == f)
        record_file = nullptr;
    recording = Recording{};
}

void inputport_playback_frame()
{
    if (!playback_file)
        return;
    for (uint16_t &value : input_port_value)
        read_value(&value);
    inputport_playback_resets();
}

void inputport_record_frame()
{
    if (!record_file || recording.failed)
        return;
    // What came before this frame is written out first: a failure later
    // cuts the file back to here, where the frames before end whole.
    if (osd_fflush(record_file) != 0) {
        stop_recording(record_file, errno);
        return;
    }
    recording.whole = recording.written;
    uint8_t frame[2 * MAX_INPUT_PORTS];
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        frame[2 * port] = uint8_t(input_port_value[port] >> 8);
        frame[2 * port + 1] = uint8_t(input_port_value[port]);
    }
    record_bytes(record_file, frame, sizeof frame);
}

void inputport_log_analog(int port)
{
    if (playback_file)
        read_value(&input_port_value[port]);
    if (record_file)
        write_value(input_port_value[port]);
}
