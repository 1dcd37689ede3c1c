# The pixel-function test catches every osd_mark_dirty call (by its mangled
# name) to see the exact rectangles the dirty forms report.
target_link_options(graphics_test_pixel PRIVATE -Wl,--wrap=_Z14osd_mark_dirtyiiii)
# The drawing-operation tests also catch the frame number the alpha fallback reads.
target_link_options(graphics_test_drawops PRIVATE -Wl,--wrap=_Z14osd_mark_dirtyiiii -Wl,--wrap=_Z19cpu_getcurrentframev)
# The bitmap-operation tests also count the copies the scroll copy makes.
target_link_options(graphics_test_bitmapops PRIVATE -Wl,--wrap=_Z14osd_mark_dirtyiiii
                    -Wl,--wrap=_Z17copybitmap_core16P10osd_bitmapS0_iiiiPK9rectangleii)
