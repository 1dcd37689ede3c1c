// A machine with nothing but input ports: the code table, a board record for
// the frame rate and vblank, the ports expanded from a list given by the
// test, and the headless platform's keys cleared.
#pragma once
#include <gtest/gtest.h>

#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "osd/headless/null_platform.h"
#include "support/capture.h"

class InputMachine : public ::testing::Test {
protected:
    void SetUp() override
    {
        null_platform_reset();
        ASSERT_EQ(code_init(), 0);
        board.frames_per_second = 60.0f;
        board.vblank_duration = 2500;
        Machine->drv = &board;
        run_options.cheat = 0;
        record_file = playback_file = nullptr;
        for (uint32_t &c : coin_locked_out)
            c = 0;
        inputport_reset_state();
    }

    void TearDown() override
    {
        input_port_free(Machine->input_ports);
        input_port_free(Machine->input_ports_default);
        Machine->input_ports = Machine->input_ports_default = nullptr;
        inputport_reset_state();
        code_close();
        Machine->drv = nullptr;
        run_options.cheat = 0;
        record_file = playback_file = nullptr;
        null_platform_reset();
    }

    // Expands the list into the live ports; analog inputs start at the centre.
    void load(const InputPortRow *list)
    {
        input_port_free(Machine->input_ports);
        Machine->input_ports = input_port_allocate(list);
        ASSERT_NE(Machine->input_ports, nullptr);
        for (int32_t &f : input_analog_init)
            f = 1;
    }

    // One frame: the start-of-vblank rebuild, optionally its end.
    static void frame() { inputports_update_frame(); }
    static void full_frame()
    {
        inputports_update_frame();
        inputport_vblank_end();
    }

    static void press(const char *key, bool down = true) { null_platform_press(key, down); }

    BoardSpec board{};
    ErrorLogCapture log;
};
