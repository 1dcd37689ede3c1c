// The machine-readable game listing: one parenthesised record per game of
// the list (identity, history, ROMs, chips, screen, sound, controls, DIP
// switches, emulation status), then a resource record per BIOS record.
#pragma once
#include <cstdio>

struct GameDriver;

void print_listinfo(FILE *out, const GameDriver *const *games);

void write_game_record(FILE *out, const GameDriver *game);
void write_resource_record(FILE *out, const GameDriver *game);
void write_rom_lines(FILE *out, const GameDriver *game);
void write_chip_lines(FILE *out, const GameDriver *game);
void write_video_line(FILE *out, const GameDriver *game);
void write_input_line(FILE *out, const GameDriver *game);
void write_dipswitch_lines(FILE *out, const GameDriver *game);
void write_driver_line(FILE *out, const GameDriver *game);
// A text in double quotes with C escapes; null writes "".
void write_quoted_string(FILE *out, const char *text);
