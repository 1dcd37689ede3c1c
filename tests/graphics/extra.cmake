# The bitmap-operation tests count the copies the scroll copy makes by
# catching every call of the 16-bit copy core (by its mangled name).
target_link_options(graphics_test_bitmapops PRIVATE
                    -Wl,--wrap=_Z17copybitmap_core16P10osd_bitmapS0_iiiiPK9rectangleii)
