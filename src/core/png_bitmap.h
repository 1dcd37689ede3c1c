// The screen bitmap as a PNG image (snapshots) and as the frames of an MNG
// recording, with the running machine's palette and colour depth.
#pragma once

struct FakeFileHandle;
struct osd_bitmap;
struct PngInfo;

// Writes the bitmap as a complete PNG file with the "System" and "Software"
// texts. 1 on success.
int png_write_bitmap(FakeFileHandle *fp, const osd_bitmap *bitmap);
// One PNG datastream without signature: a palette image of 1, 2, 4 or 8 bits
// for a machine of up to 256 colours, else 24-bit RGB. 1 on success.
int png_build_image(FakeFileHandle *fp, const osd_bitmap *bitmap);

// The MNG recorder: the signature and header, one PNG datastream per frame,
// the end chunk. Each 1 on success.
int mng_begin(FakeFileHandle *fp, const osd_bitmap *bitmap);
int mng_add_frame(FakeFileHandle *fp, const osd_bitmap *bitmap);
int mng_finish(FakeFileHandle *fp);
