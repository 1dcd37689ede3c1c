// The machine lifecycle: run_game fills the running-machine record, starts the
// platform, builds the machine, runs it until the user quits and tears it
// down; frame_update is the scheduler's end of every frame; a small allocation
// tracker frees memory by nesting level.
#include "core/lifecycle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/common.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/memory/memory.h"
#include "core/palette.h"
#include "core/romload.h"
#include "core/settings.h"
#include "core/state.h"
#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"
#include "base/termination.h"
#include "base/ui_message.h"
#include "osd/osdepend.h"

LifecycleServices lifecycle_services;

int full_refresh_pending;
int debugger_enabled;
osd_bitmap *real_scrbitmap;
int settings_loaded;
uint32_t led_status;

int spriteram_size;
int spriteram_2_size;
uint8_t *buffered_spriteram;
uint8_t *buffered_spriteram_2;
uint16_t *buffered_spriteram16;
uint32_t *buffered_spriteram32;
uint16_t *buffered_spriteram16_2;
uint32_t *buffered_spriteram32_2;

int resource_tracking_tag;

namespace {

const LifecycleServices &services() { return lifecycle_services; }

template <class F, class... A> void call(F *f, A... args)
{
    if (f)
        f(args...);
}
// A start or open seam: 0 (success) when the entry is null.
template <class F, class... A> int start(F *f, A... args) { return f ? f(args...) : 0; }

// Start-up failures go to the console while no display is open, and only the
// first of them. A start that a signal cut short is no failure to report.
void startup_message(const char *text)
{
    if (startup_failed || termination_pending())
        return;
    std::fputs(text, stdout);
    std::fflush(stdout);
    startup_failed = 1;
}

// ---- allocation tracking -------------------------------------------------------------------

constexpr uint32_t TRACK_CHECK = 0xbaadf00d;

// Padded to the strictest fundamental alignment, so that the memory behind
// the header keeps the alignment malloc gives.
struct alignas(alignof(std::max_align_t)) TrackedHeader {
    TrackedHeader *next;
    int tag;
    uint32_t check;
};
static_assert(sizeof(TrackedHeader) % alignof(std::max_align_t) == 0);

TrackedHeader *tracked_list;

// ---- video ------------------------------------------------------------------------------

bool buffers_spriteram() { return Machine->drv && (Machine->drv->video_attributes & VIDEO_BUFFERS_SPRITERAM); }

void free_sprite_buffers()
{
    std::free(buffered_spriteram);
    std::free(buffered_spriteram_2);
    buffered_spriteram = buffered_spriteram_2 = nullptr;
    buffered_spriteram16 = buffered_spriteram16_2 = nullptr;
    buffered_spriteram32 = buffered_spriteram32_2 = nullptr;
}

// 0 on success; a missing size is logged and leaves the buffers absent.
int alloc_sprite_buffers()
{
    if (spriteram_size == 0) {
        errorlog_write("vh_open():  Video buffers spriteram but spriteram_size is 0\n");
        return 0;
    }
    buffered_spriteram = static_cast<uint8_t *>(std::calloc(size_t(spriteram_size), 1));
    if (!buffered_spriteram)
        return 1;
    state_save_register_uint8("generic_video", 0, "buffered_spriteram", buffered_spriteram, spriteram_size);
    if (spriteram_2_size) {
        buffered_spriteram_2 = static_cast<uint8_t *>(std::calloc(size_t(spriteram_2_size), 1));
        if (!buffered_spriteram_2)
            return 1;
        state_save_register_uint8("generic_video", 0, "buffered_spriteram_2", buffered_spriteram_2,
                                  spriteram_2_size);
    }
    buffered_spriteram16 = reinterpret_cast<uint16_t *>(buffered_spriteram);
    buffered_spriteram32 = reinterpret_cast<uint32_t *>(buffered_spriteram);
    buffered_spriteram16_2 = reinterpret_cast<uint16_t *>(buffered_spriteram_2);
    buffered_spriteram32_2 = reinterpret_cast<uint32_t *>(buffered_spriteram_2);
    return 0;
}

// Screen size of the board: vector screens are scaled to the vector size
// option and cut to multiples of 4.
void screen_size(int &width, int &height)
{
    const BoardSpec &drv = *Machine->drv;
    width = drv.screen_width;
    height = drv.screen_height;
    if (!(drv.video_attributes & VIDEO_TYPE_VECTOR))
        return;
    double w = width, h = height;
    const bool swapped = Machine->orientation & ORIENTATION_SWAP_XY;
    const double qx = double(run_options.vector_width) / (swapped ? h : w);
    const double qy = double(run_options.vector_height) / (swapped ? w : h);
    const double scale = qx < qy ? qx : qy;
    width = int(w * scale) / 4 * 4;
    height = int(h * scale) / 4 * 4;
}

void nvram_not_saved(const char *name)
{
    std::printf("The NVRAM could not be saved to %s.nv\n", name);
    std::fflush(stdout);
}

// The board's NVRAM (or EEPROM) read before the run and written after it.
void nvram_access(int write)
{
    void (*handler)(FakeFileHandle *, int32_t) = Machine->drv->nvram_handler;
    if (!handler)
        return;
    const char *name = Machine->gamedrv->name;
    FakeFileHandle *f = osd_fopen(name, nullptr, OSD_FILETYPE_NVRAM, write);
    // A missing file is read as none: the board initialises its memory itself.
    // A file that cannot be created at the end is skipped, told on the console
    // unless its folder is missing (the user makes it to keep the NVRAM).
    if (write && !f) {
        if (osd_fwrite_refused())
            nvram_not_saved(name);
        return;
    }
    handler(f, write);
    if (!f)
        return;
    if (!write)
        osd_fclose(f);
    else if (osd_fclose_checked(f) != 0)
        nvram_not_saved(name);
}

// Overwrites and frees the regions that the board no longer needs once the
// graphics are decoded; the length stays for the record.
void dispose_regions()
{
    for (MemoryRegion &r : Machine->memory_region) {
        if (!r.base || !(r.flags & ROMREGION_DISPOSE))
            continue;
        for (uint32_t i = 0; i < r.length; i++)
            r.base[i] = uint8_t(std::rand());
        std::free(r.base);
        r.base = nullptr;
        memory_backing_changed();
    }
}

void free_input_ports()
{
    input_port_free(Machine->input_ports);
    input_port_free(Machine->input_ports_default);
    Machine->input_ports = nullptr;
    Machine->input_ports_default = nullptr;
}

}  // namespace

// ---- orientation and depth ----------------------------------------------------------------------

int lifecycle_color_depth(uint32_t attributes, int option)
{
    const bool direct = attributes & VIDEO_RGB_DIRECT;
    int depth = direct ? ((attributes & VIDEO_NEEDS_6BITS_PER_GUN) ? 32 : 15) : 16;
    if (option == 16 && !direct)
        depth = 16;
    if ((option == 15 || option == 32) && direct)
        depth = option;
    return depth;
}

LifecycleOrientation lifecycle_orientation(int game_orientation, int norotate, int ror, int rol, int flipx,
                                           int flipy)
{
    LifecycleOrientation o{game_orientation & int(ORIENTATION_MASK), 0};
    if (norotate)
        o.game = 0;
    // A rotation by 90 degrees turns a single flip into the other axis's flip.
    const auto rotate = [](int &v, int by) {
        if (((v & ORIENTATION_FLIP_X) != 0) != ((v & ORIENTATION_FLIP_Y) != 0))
            v ^= ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y;
        v ^= by;
    };
    for (int *v : {&o.game, &o.ui}) {
        if (ror)
            rotate(*v, int(ROT90));
        if (rol)
            rotate(*v, int(ROT270));
        if (flipx)
            *v ^= ORIENTATION_FLIP_X;
        if (flipy)
            *v ^= ORIENTATION_FLIP_Y;
    }
    return o;
}

// ---- run_game ------------------------------------------------------------------------------

const GameDriver *const *run_game_list = nullptr;

int run_game(int index)
{
    begin_resource_tracking();
    // The recording is handed to the input layer once the game has started.
    record_file = nullptr;
    playback_file = run_options.playback;
    debugger_enabled = run_options.debug;

    Machine->gamedrv = run_game_list[index];
    Machine->drv = Machine->gamedrv->drv;
    // Messages over the game stay up for a number of the board's frames.
    ui_message_set_frame_rate(Machine->drv->frames_per_second);

    Machine->color_depth = lifecycle_color_depth(Machine->drv->video_attributes, run_options.color_depth);
    const int alpha = Machine->color_depth == 15 || Machine->color_depth == 32;
    call(services().alpha_setup, alpha);

    if (run_options.vector_width == 0)
        run_options.vector_width = 640;
    if (run_options.vector_height == 0)
        run_options.vector_height = 480;
    Machine->sample_rate = run_options.samplerate;

    const LifecycleOrientation o =
        lifecycle_orientation(int(Machine->gamedrv->flags), run_options.norotate, run_options.ror, run_options.rol,
                              run_options.flipx, run_options.flipy);
    Machine->orientation = o.game;
    Machine->ui_orientation = o.ui;
    call(services().set_pixel_functions);

    int result = 1;
    startup_failed = 0;
    if (run_options.savegame)
        cpu_loadsave_schedule(2, char(run_options.savegame));
    else
        cpu_loadsave_reset();

    if (osd_init()) {
        startup_message("Unable to initialize system\n");
        end_resource_tracking();
        return 1;
    }

    begin_resource_tracking();
    if (init_machine()) {
        startup_message("Unable to initialize machine emulation\n");
    } else {
        if (run_machine())
            startup_message("Unable to start machine emulation\n");
        else
            result = 0;
        shutdown_machine();
    }
    end_resource_tracking();
    osd_exit();
    end_resource_tracking();
    return result;
}

// ---- init_machine ------------------------------------------------------------------------------

int init_machine()
{
    if (start(services().uisting_init, run_options.language_file)) {
        errorlog_write("uisting_init failed\n");
        return 1;
    }
    if (code_init()) {
        errorlog_write("code_init failed\n");
        return 1;
    }
    for (MemoryRegion &r : Machine->memory_region)
        r = MemoryRegion{};

    const InputPortRow *ports = Machine->gamedrv->input_ports;
    if (ports) {
        Machine->input_ports = input_port_allocate(ports);
        if (!Machine->input_ports) {
            errorlog_write("could not allocate Machine->input_ports\n");
            code_close();
            return 1;
        }
        Machine->input_ports_default = input_port_allocate(ports);
        if (!Machine->input_ports_default) {
            errorlog_write("could not allocate Machine->input_ports_default\n");
            free_input_ports();
            code_close();
            return 1;
        }
    }

    bool ok = false;
    if (readroms()) {
        errorlog_write("readroms failed\n");
    } else {
        spriteram_size = 0;
        spriteram_2_size = 0;
        // A processor that cannot be created would leave the scheduler with a
        // board it cannot run: that is a failed start, not one to run through.
        if (cpu_init()) {
            errorlog_write("cpu_init failed\n");
        } else {
            settings_loaded = load_input_port_settings();
            if (memory_init()) {
                if (Machine->gamedrv->driver_init)
                    Machine->gamedrv->driver_init();
                ok = true;
            } else {
                errorlog_write("memory_init failed\n");
            }
        }
    }
    if (ok)
        return 0;
    free_input_ports();
    code_close();
    return 1;
}

// ---- run_machine ------------------------------------------------------------------------------

int run_machine()
{
    if (vh_open()) {
        startup_message("Unable to start video emulation\n");
        return 1;
    }
    start(services().tilemap_init);
    const BoardSpec &drv = *Machine->drv;
    if (drv.vh_start && drv.vh_start()) {
        startup_message("Unable to start video emulation\n");
        call(services().tilemap_close);
        vh_close();
        return 1;
    }
    if (start(services().sound_start)) {
        startup_message("Unable to start audio emulation\n");
        call(services().tilemap_close);
        vh_close();
        return 1;
    }

    osd_bitmap *artwork = services().artwork_bitmap ? services().artwork_bitmap() : nullptr;
    real_scrbitmap = artwork ? artwork : Machine->scrbitmap;
    dispose_regions();

    // The game has started: the recording begins, with the frame of inputs
    // that the settings load took at the machine's start as its first.
    if (services().open_record)
        run_options.record = services().open_record();
    record_file = run_options.record;
    inputport_record_frame();

    // Quitting at the notices stops the machine without the saves of a run.
    // The legal notice only on a game's first run (no settings file yet); the
    // game warnings and information screen on every run.
    const bool quit = (!settings_loaded && start(services().ui_show_copyright, real_scrbitmap)) ||
                      start(services().ui_show_game_warnings, real_scrbitmap);
    if (!quit) {
        call(services().init_user_interface);
        if (!Machine->gamedrv->rom)
            run_options.cheat = 0;
        if (run_options.cheat)
            call(services().cheat_init);
        nvram_access(0);

        scheduler_run();

        nvram_access(1);
        if (run_options.cheat)
            call(services().cheat_exit);
        save_input_port_settings();
    }

    call(services().sound_stop);
    if (drv.vh_stop)
        drv.vh_stop();
    call(services().artwork_kill);
    call(services().tilemap_close);
    vh_close();
    return 0;
}

// ---- the video side ------------------------------------------------------------------------------

int vh_open()
{
    for (GfxSet *&g : Machine->gfx)
        g = nullptr;
    Machine->uifont = nullptr;
    Machine->debugger_font = nullptr;
    const auto fail = [] {
        vh_close();
        return 1;
    };

    if (palette_start())
        return fail();
    if (start(services().decode_gfx)) {
        vh_close();
        // Printed whatever came before, and it silences what comes after.
        startup_failed = 1;
        std::fputs("Out of memory decoding gfx\n", stdout);
        std::fflush(stdout);
        return 1;
    }

    const BoardSpec &drv = *Machine->drv;
    int width, height;
    screen_size(width, height);
    int display_width = width, display_height = height;
    if (!(drv.video_attributes & VIDEO_TYPE_VECTOR)) {
        display_width = drv.default_visible_area.max_x - drv.default_visible_area.min_x + 1;
        display_height = drv.default_visible_area.max_y - drv.default_visible_area.min_y + 1;
    }
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(display_width, display_height);
    const int depth = Machine->color_depth;
    uint32_t attributes = drv.video_attributes;
    if (depth != 15 && depth != 32)
        attributes &= ~VIDEO_RGB_DIRECT;
    if (osd_create_display(display_width, display_height, depth, int(drv.frames_per_second), int(attributes),
                           Machine->orientation))
        return fail();

    Machine->scrbitmap = bitmap_alloc_depth(width, height, depth);
    if (!Machine->scrbitmap)
        return fail();
    call(services().switch_ui_orientation);
    if (debugger_enabled) {
        Machine->debug_bitmap = bitmap_alloc_depth(run_options.debug_width, run_options.debug_height, depth);
        if (!Machine->debug_bitmap)
            return fail();
    }
    call(services().switch_game_orientation);

    const rectangle &v = drv.default_visible_area;
    set_visible_area(v.min_x, v.max_x, v.min_y, v.max_y);

    if (buffers_spriteram() && alloc_sprite_buffers())
        return fail();

    if (services().ui_build_font) {
        Machine->uifont = services().ui_build_font();
        if (!Machine->uifont)
            return fail();
    }
    if (palette_init())
        return fail();

    call(services().drawing_reset);
    led_status = 0;
    return 0;
}

void vh_close()
{
    call(services().free_gfx);
    for (GfxSet *&g : Machine->gfx)
        g = nullptr;
    Machine->uifont = nullptr;
    Machine->debugger_font = nullptr;
    osd_close_display();
    bitmap_free(Machine->scrbitmap);
    Machine->scrbitmap = nullptr;
    osd_free_bitmap(Machine->debug_bitmap);
    Machine->debug_bitmap = nullptr;
    real_scrbitmap = nullptr;
    palette_stop();
    if (buffers_spriteram())
        free_sprite_buffers();
}

// ---- per frame ------------------------------------------------------------------------------

int frame_update()
{
    call(services().sound_update);
    if (!osd_skip_this_frame())
        draw_screen();
    if (start(services().ui_frame, real_scrbitmap))
        return 1;
    frame_output();
    if (Machine->drv->vh_eof_callback)
        Machine->drv->vh_eof_callback();
    return 0;
}

void draw_screen()
{
    if (full_refresh_pending)
        osd_mark_dirty(Machine->uixmin, Machine->uiymin, Machine->uixmin + Machine->uiwidth - 1,
                       Machine->uiymin + Machine->uiheight - 1);
    if (Machine->drv->vh_update)
        Machine->drv->vh_update(Machine->scrbitmap, full_refresh_pending);
    if (real_scrbitmap && real_scrbitmap != Machine->scrbitmap && services().artwork_draw)
        services().artwork_draw(real_scrbitmap, Machine->scrbitmap);
    full_refresh_pending = 0;
}

void schedule_full_refresh() { full_refresh_pending = 1; }

void frame_output() { osd_frame_output(real_scrbitmap, Machine->debug_bitmap, int(led_status)); }

void set_led_status(int num, int on)
{
    const uint32_t bit = 1u << (unsigned(num) & 31);
    if (on)
        led_status |= bit;
    else
        led_status &= ~bit;
}

// ---- shutdown_machine ------------------------------------------------------------------------------

void shutdown_machine()
{
    memory_shutdown();
    for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
        free_memory_region(i);
    cpu_exit();
    free_input_ports();
    code_close();
    call(services().uisting_shutdown);
    state_save_reset();
}

// ---- allocation tracking ------------------------------------------------------------------------------

void begin_resource_tracking() { resource_tracking_tag++; }

void *tracked_malloc(size_t size)
{
    if (size > SIZE_MAX - sizeof(TrackedHeader))
        return nullptr;
    auto *h = static_cast<TrackedHeader *>(std::malloc(sizeof(TrackedHeader) + size));
    if (!h)
        return nullptr;
    *h = TrackedHeader{tracked_list, resource_tracking_tag, TRACK_CHECK};
    tracked_list = h;
    return h + 1;
}

void end_resource_tracking()
{
    TrackedHeader *h = tracked_list;
    while (h && h->tag == resource_tracking_tag) {
        if (h->check != TRACK_CHECK) {
            std::fputs("Can't free all memory due to memory corruption\n", stderr);
            break;
        }
        TrackedHeader *next = h->next;
        std::free(h);
        h = next;
    }
    tracked_list = h;
    resource_tracking_tag--;
}
