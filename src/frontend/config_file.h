// kizo.cfg through the configuration functions of the Allegro library: a
// small adapter, so that the option readers name no library call and tests
// can run the library on its null system driver, without a display.
#pragma once

// Starts the library: with want_display its automatic system detection, which
// fails where no display exists, then (or at once) its null system driver.
// 0 on success. The library writes the configuration file back at exit.
int config_system_start(int want_display);
// Stops the library (text mode back, its handlers removed, the file written).
void config_system_stop();
// 1 once config_system_start has succeeded.
int config_system_started();

// Selects the configuration file; a file that does not exist reads as empty.
// Every option reads as the bytes the file holds, and a save keeps every
// line the run did not change byte for byte. A file with a NUL byte is read
// but never written, with a message that names its line. Anything but a
// regular file (a device, a FIFO) reads as empty and is never written, with
// a message.
void config_select_file(const char *name);
// Writes the file now when a key was added, changed or cleared, through
// these functions or by the library itself (a joystick calibration); a key
// set to the value it has is no change.
void config_flush();
// Test seam: while refuse is not 0, the library's copy of the file cannot be
// reached by a name under /proc, as where /proc is not mounted, and is made
// in the temporary folder instead.
void config_refuse_proc_names(int refuse);

// The value of a key, or def when the section or key is absent. The text
// belongs to the library: copy it before the next call.
const char *config_get_string(const char *section, const char *key, const char *def);
int config_get_int(const char *section, const char *key, int def);
float config_get_float(const char *section, const char *key, float def);
void config_set_string(const char *section, const char *key, const char *value);
void config_set_int(const char *section, const char *key, int value);
void config_set_float(const char *section, const char *key, float value);
// 1 when the key exists in the section, whatever its value.
int config_has_key(const char *section, const char *key);
