// The 7474 flip-flop and the MB87078 volume control: small latches whose
// outputs the board is told of through a callback.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "machine/mb87078.h"
#include "machine/ttl7474.h"

namespace {

// ---- 7474 ------------------------------------------------------------------------

int output_changes;
void outputs_changed() { output_changes++; }
const Ttl7474Interface ttl_intf = {outputs_changed};

// An input of -1 leaves that line as it was. An expected output of -1 is what reads back after
// configuration, until a preset, a clear or a rising clock edge sets it.
struct FlipFlopStep {
    int clear, preset, clock, d;
    int q, qbar, changes;  // outputs and callbacks so far
};

// In the last sequence the clear gives 0 and 1 with one callback and repeating it adds none;
// lowering the clock with D at 1 changes nothing until the clock rises, which latches the 1 and
// makes the second callback.
TEST(Ttl7474, InputSequences)
{
    const struct {
        const char *label;
        std::vector<FlipFlopStep> steps;
    } sequences[] = {
        {"first rising edge after configuration latches D",
         {{-1, -1, 1, 0, -1, -1, 0},   // the clock starts high: no edge
          {-1, -1, 0, -1, -1, -1, 0},
          {-1, -1, 1, -1, 0, 1, 1}}},
        {"preset and clear together drive both outputs high",
         {{1, 1, -1, -1, 1, 1, 1}, {0, -1, -1, -1, 1, 0, 2}, {-1, 0, -1, -1, 1, 0, 2}}},
        {"a clock of -1 never clocks",
         {{-1, -1, 0, -1, -1, -1, 0}, {-1, -1, -1, 0, -1, -1, 0}, {-1, -1, -1, 1, -1, -1, 0}}},
        {"the same inputs again call back once",
         {{1, 0, -1, -1, 0, 1, 1}, {1, 0, -1, -1, 0, 1, 1}, {0, -1, 0, 1, 0, 1, 1}, {-1, -1, 1, -1, 1, 0, 2}}},
    };
    for (const auto &seq : sequences) {
        ttl7474_config(0, &ttl_intf);
        // Zeroed for each sequence, since the expected counts run from its first step.
        output_changes = 0;
        int n = 0;
        for (const FlipFlopStep &s : seq.steps) {
            ttl7474_set_inputs(0, s.clear, s.preset, s.clock, s.d);
            EXPECT_EQ(ttl7474_output_r(0), s.q) << seq.label << ", step " << n;
            EXPECT_EQ(ttl7474_output_comp_r(0), s.qbar) << seq.label << ", step " << n;
            EXPECT_EQ(output_changes, s.changes) << seq.label << ", step " << n;
            n++;
        }
    }
}

// ---- MB87078 -------------------------------------------------------------------------

std::vector<std::pair<int, int>> gain_calls;
void gain_changed(int channel, int percent) { gain_calls.emplace_back(channel, percent); }
const Mb87078Interface mb_intf = {gain_changed};

class Mb87078 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the start, not after, so that a callback made by the start itself would
        // still be seen by the test that expects none.
        gain_calls.clear();
        mb87078_start(0, &mb_intf);
    }
};

TEST_F(Mb87078, StartsAtZeroDecibelsWithoutCallbacks)
{
    EXPECT_TRUE(gain_calls.empty());
    for (int ch = 0; ch < 4; ch++) {
        EXPECT_EQ(mb87078_gain_decibel_r(0, ch), 0.0f);
        EXPECT_EQ(mb87078_gain_percent_r(0, ch), 100);
    }
}

struct GainCase {
    int control, attenuation;  // attenuation -1: none written
    int channel;
    float db;
    int percent;
};

// Attenuation rises in half-decibel steps from -31.5: 0x2f is 47, and -31.5 + 47 x 0.5 = -8.
// Percentages are cut, not rounded: -31.5 dB is 2.66 %, expected as 2.
TEST_F(Mb87078, GainFromControlAndAttenuation)
{
    const GainCase cases[] = {
        {0x06, 0x00, 2, -31.5f, 2},
        {0x06, 0x3f, 2, 0.0f, 100},
        {0x04, 0x3e, 0, -0.5f, 94},
        {0x04, 0x3d, 0, -1.0f, 89},
        {0x05, 0x2f, 1, -8.0f, 39},   // 100 x 10^(-16/40) = 39.8
        {0x15, 0x3f, 1, -32.0f, 2},   // -32 dB overrides the attenuation
        {0x0f, 0x00, 3, 0.0f, 100},   // 0 dB likewise
        {0x1e, 0x3f, 2, -32.0f, 2},   // both set: -32 dB wins over 0 dB
        {0x01, -1, 1, -256.0f, 0},    // not enabled: off
    };
    for (const GainCase &c : cases) {
        // Starting again brings the channels back to 0 dB, so no row inherits the gains of the one
        // before.
        SetUp();
        gain_calls.clear();
        // The control word goes first, as its low two bits select the channel that the attenuation
        // write then sets.
        mb87078_data_w(0, c.control, 1);
        if (c.attenuation >= 0)
            mb87078_data_w(0, c.attenuation, 0);
        EXPECT_EQ(mb87078_gain_decibel_r(0, c.channel), c.db) << "control " << c.control;
        EXPECT_EQ(mb87078_gain_percent_r(0, c.channel), c.percent) << "control " << c.control;
        // Only a channel whose gain changed is reported.
        const std::vector<std::pair<int, int>> none, one{{c.channel, c.percent}};
        EXPECT_EQ(gain_calls, c.percent == 100 ? none : one) << "control " << c.control;
    }
}

TEST_F(Mb87078, WritesDuringResetChangeNothingAndResetRestoresFullGain)
{
    mb87078_data_w(0, 0x06, 1);
    mb87078_data_w(0, 0x00, 0);
    gain_calls.clear();
    mb87078_reset_comp_w(0, 0);
    // Channel 2 alone had left full gain, so the reset reports no other.
    EXPECT_EQ(gain_calls, (std::vector<std::pair<int, int>>{{2, 100}}));
    mb87078_data_w(0, 0x05, 1);
    mb87078_data_w(0, 0x00, 0);
    // Outside reset the two writes above would take channel 1 to 2 % with a second callback.
    EXPECT_EQ(mb87078_gain_percent_r(0, 1), 100);
    EXPECT_EQ(gain_calls.size(), 1u);
}

}  // namespace
