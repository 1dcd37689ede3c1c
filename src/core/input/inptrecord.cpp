// Input recording and playback: after the header the log holds, per frame,
// the 20 port values (big-endian) and, between frames, the value of every
// read of an analog port.
#include "base/fileio.h"
#include "core/input/inptport.h"

FakeFileHandle *record_file;
FakeFileHandle *playback_file;

namespace {

// Two bytes of the playback log, high first; false when the log ends.
bool read_value(uint16_t *value)
{
    uint8_t b[2];
    if (osd_fread(playback_file, b, 2) != 2)
        return false;
    *value = uint16_t(b[0] << 8 | b[1]);
    return true;
}

void write_value(uint16_t value)
{
    const uint8_t b[2] = {uint8_t(value >> 8), uint8_t(value)};
    osd_fwrite(record_file, b, 2);
}

}  // namespace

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
    if (!record_file)
        return;
    uint8_t frame[2 * MAX_INPUT_PORTS];
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        frame[2 * port] = uint8_t(input_port_value[port] >> 8);
        frame[2 * port + 1] = uint8_t(input_port_value[port]);
    }
    osd_fwrite(record_file, frame, sizeof frame);
}

void inputport_log_analog(int port)
{
    if (playback_file)
        read_value(&input_port_value[port]);
    if (record_file)
        write_value(input_port_value[port]);
}
