// Input codes and sequences over the headless platform's key and joystick
// lists: the code table, press edges and auto-repeat, sequence matching,
// names, saved forms and the sequence recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "osd/headless/null_platform.h"

namespace {

// The recorder's time in these tests. SetUp puts it at 1000 and points seq_clock at the reader
// below; after that the helpers frame() and wait() move it, so a recording pause ends when a test
// says so and not by real time.
int64_t fake_clock;
int64_t read_fake_clock() { return fake_clock; }

// The joystick list of the headless platform: joystick n, input k.
void press_joy(int n, int k, bool down = true) { null_platform.joys[10 * (n - 1) + k] = down; }

class InputCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, so that no input is down when the loop below polls the UI types. A type
        // seen up loses its flag; one seen down would count as already reported and the test would
        // miss its first press.
        null_platform_reset();
        ASSERT_EQ(code_init(), 0);
        // Repeat thresholds scale with this rate. At 60 a speed of 6 means 6 frames, which keeps
        // the expected frame numbers easy to work out.
        board.frames_per_second = 60.0f;
        Machine->drv = &board;
        fake_clock = 1000;
        seq_clock = read_fake_clock;
        // Forget UI press flags left by another test.
        for (int t = 0; t < IPT_COUNT; t++)
            input_ui_pressed(t);
    }
    // Runs after the body even when the body has closed the table itself, as the first test does,
    // so code_close must stand a second call.
    void TearDown() override
    {
        code_close();
        Machine->drv = nullptr;
        null_platform_reset();
    }
    static void press(const char *key, bool down = true) { null_platform_press(key, down); }
    // size is the limit given to seq_name and must not exceed the 64 bytes of the array. Smaller
    // values test names that do not fit.
    static std::string name_of(const InputSeq &seq, unsigned size = 64)
    {
        char buffer[64] = "";
        seq_name(&seq, buffer, size);
        return buffer;
    }

    // Machine->drv points at this member while a test runs, so TearDown takes the pointer back
    // before the fixture goes away.
    BoardSpec board{};
};

// Keyboard codes fill 0 to 104 and four joysticks of ten inputs follow at 105 to 144: 105 + 4 x 10
// = 145. Once the table is closed, even a standard code lies outside it and reads as up and
// unnamed.
TEST_F(InputCodes, TableHoldsTheStandardCodesWithTheirTypes)
{
    EXPECT_EQ(code_count, 145);
    EXPECT_EQ(code_table[0].type, CODE_TYPE_KEYBOARD);
    EXPECT_EQ(code_table[104].type, CODE_TYPE_KEYBOARD);
    EXPECT_EQ(code_table[105].type, CODE_TYPE_JOYSTICK);
    EXPECT_EQ(code_table[144].type, CODE_TYPE_JOYSTICK);
    code_close();
    EXPECT_EQ(code_count, 0);
    EXPECT_EQ(code_pressed(KEYCODE_A), 0);
    EXPECT_STREQ(code_name(KEYCODE_A), "n/a");
}

TEST_F(InputCodes, NamesComeFromThePlatformLists)
{
    // Codes 102 and 104 lie inside the table but have no entry in the platform's list, so they get
    // the same "n/a" as a code beyond it. The not and or codes need names because seq_name prints
    // them between the inputs.
    const struct { InputCode code; const char *name; } cases[] = {
        {KEYCODE_A, "A"},           {KEYCODE_0, "0"},          {KEYCODE_9_PAD, "9 PAD"},
        {KEYCODE_F12, "F12"},       {KEYCODE_ESC, "ESC"},      {KEYCODE_QUOTE, ":"},
        {KEYCODE_LCONTROL, "LCTRL"}, {KEYCODE_LALT, "ALT"},    {KEYCODE_CAPSLOCK, "CAPSLOCK"},
        {joycode(1, JOY_LEFT), "J1 Left"}, {joycode(4, JOY_BUTTON6), "J4 B6"},
        {102, "n/a"},               {104, "n/a"},              {CODE_NONE, "None"},
        {CODE_NOT, "not"},          {CODE_OR, "or"},           {CODE_DEFAULT, "n/a"},
        {0x9000, "n/a"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(code_name(c.code), c.name) << c.code;
}

TEST_F(InputCodes, PressedAsksThePlatformByTheListEntry)
{
    press("LCTRL");
    press_joy(2, JOY_BUTTON3);
    EXPECT_TRUE(code_pressed(KEYCODE_LCONTROL));
    EXPECT_FALSE(code_pressed(KEYCODE_RCONTROL));
    EXPECT_TRUE(code_pressed(joycode(2, JOY_BUTTON3)));
    EXPECT_FALSE(code_pressed(joycode(1, JOY_BUTTON3)));
    EXPECT_FALSE(code_pressed(103));        // no key has this standard code
    EXPECT_FALSE(code_pressed(CODE_NONE));  // specials are never pressed
    EXPECT_FALSE(code_pressed(5000));
}

// The flag is cleared by a call that sees the key up. Without the call between release and second
// press, the two presses would look like one long hold and the second would not be reported.
TEST_F(InputCodes, MemoryReportsAPressOnceUntilReleased)
{
    EXPECT_EQ(code_pressed_memory(KEYCODE_X), 0);
    press("X");
    EXPECT_EQ(code_pressed_memory(KEYCODE_X), 1);
    EXPECT_EQ(code_pressed_memory(KEYCODE_X), 0);
    EXPECT_EQ(code_pressed_memory(KEYCODE_X), 0);
    press("X", false);
    EXPECT_EQ(code_pressed_memory(KEYCODE_X), 0);
    press("X");
    EXPECT_EQ(code_pressed_memory(KEYCODE_X), 1);
}

// The frames (from 0) on which a held input fires over n frames.
template <class F>
std::vector<int> firing_frames(int n, F test)
{
    // test() has to run on each frame, also when it returns 0, because the repeat functions
    // measure time by their calls.
    std::vector<int> frames;
    for (int f = 0; f < n; f++)
        if (test())
            frames.push_back(f);
    return frames;
}

TEST_F(InputCodes, RepeatFiresAfterThreeTimesTheSpeedThenEverySpeed)
{
    // The first threshold is 6 x 3 = 18 calls and the later ones 6, and the count must pass the
    // threshold, not just reach it: 0 + 19 = 19, then 19 + 7 = 26 and 26 + 7 = 33. The next would
    // be frame 40, just outside the run.
    press("UP");
    EXPECT_EQ(firing_frames(40, [] { return code_pressed_memory_repeat(KEYCODE_UP, 6); }),
              (std::vector<int>{0, 19, 26, 33}));
    press("UP", false);
    EXPECT_EQ(code_pressed_memory_repeat(KEYCODE_UP, 6), 0);
    press("UP");
    EXPECT_EQ(code_pressed_memory_repeat(KEYCODE_UP, 6), 1);
}

TEST_F(InputCodes, RepeatThresholdsScaleWithTheFrameRate)
{
    board.frames_per_second = 30.0f;  // 6 x 3 x 30 / 60 = 9, then 3
    // Passing 9 gives the first repeat at frame 10; passing 3 gives a gap of 4, so 14 and 18
    // follow. Frame 22 is beyond the run.
    press("UP");
    EXPECT_EQ(firing_frames(20, [] { return code_pressed_memory_repeat(KEYCODE_UP, 6); }),
              (std::vector<int>{0, 10, 14, 18}));
}

TEST_F(InputCodes, UiTypeFiresOncePerPressAndRepeatsOnItsOwnState)
{
    press("ESC");
    EXPECT_EQ(firing_frames(30, [] { return input_ui_pressed(IPT_UI_CANCEL); }), (std::vector<int>{0}));
    press("ESC", false);
    EXPECT_EQ(input_ui_pressed(IPT_UI_CANCEL), 0);
    press("ESC");
    EXPECT_EQ(input_ui_pressed(IPT_UI_CANCEL), 1);

    // ESC is still held here. DOWN counts from its own first call, so it fires on the same frames
    // as a single key does.
    press("DOWN");  // UI Down: the down key or J1 down
    EXPECT_EQ(firing_frames(40, [] { return input_ui_pressed_repeat(IPT_UI_DOWN, 6); }),
              (std::vector<int>{0, 19, 26, 33}));
}

TEST_F(InputCodes, ReadAsyncTakesTheFirstNewPressInCodeOrder)
{
    EXPECT_EQ(code_read_async(), CODE_NONE);
    // Z goes down first, yet B is returned first: the order is that of the codes, not of the
    // presses. A call marks the press it returns as reported, so two presses in one frame need two
    // calls.
    press("Z");
    press("B");
    EXPECT_EQ(code_read_async(), KEYCODE_B);
    EXPECT_EQ(code_read_async(), KEYCODE_Z);  // Z was not examined in the first call
    EXPECT_EQ(code_read_async(), CODE_NONE);
    press_joy(1, JOY_BUTTON1);
    EXPECT_EQ(code_read_async(), joycode(1, JOY_BUTTON1));
}

TEST_F(InputCodes, ReadAsyncGivesInputsWithoutStandardCodeADynamicCode)
{
    press("LWIN");
    const InputCode c = code_read_async();
    ASSERT_GE(c, CODE_STANDARD_COUNT);
    EXPECT_STREQ(code_name(c), "LWIN");
    EXPECT_EQ(code_table[c].type, CODE_TYPE_KEYBOARD);
    // 145 standard codes plus 3. All three inputs without a standard code get an entry, though
    // only LWIN is down. The lookup by OS code below then finds the entry and adds nothing.
    EXPECT_EQ(code_count, 148);  // LWIN, RWIN and MENU
    EXPECT_TRUE(code_pressed(c));
    EXPECT_EQ(keyoscode_to_code(uint32_t(null_platform_key_code("LWIN"))), c);
    EXPECT_EQ(code_count, 148);
}

TEST_F(InputCodes, HexReadTakesDigitsAndAToF)
{
    const struct { const char *key; int value; } cases[] = {
        {"A", 10}, {"F", 15}, {"0", 0}, {"9", 9}, {"G", -1}, {"5 PAD", -1}, {"ENTER", -1},
    };
    for (const auto &c : cases) {
        // One key is down at a time, so the value, or the -1, can only come from this key. Digits
        // on the pad do not count as hex digits.
        press(c.key);
        EXPECT_EQ(code_read_hex_async(), c.value) << c.key;
        EXPECT_EQ(code_read_hex_async(), -1) << c.key << " is reported once";
        press(c.key, false);
    }
}

TEST_F(InputCodes, OsCodesMapToStandardOrNewDynamicCodes)
{
    EXPECT_EQ(keyoscode_to_code(uint32_t(null_platform_key_code("LCTRL"))), KEYCODE_LCONTROL);
    // 12 is 10 x (2 - 1) + 2, input 2 of joystick 2, by the same numbering as press_joy.
    EXPECT_EQ(joyoscode_to_code(12), joycode(2, JOY_UP));
    const InputCode j = joyoscode_to_code(200);  // not in the joystick list
    // The first unknown OS code is appended right after the standard codes. Asking again must find
    // that entry; a second entry for one input would split its pressed state and its name.
    EXPECT_EQ(j, InputCode(CODE_STANDARD_COUNT));
    EXPECT_EQ(code_table[j].type, CODE_TYPE_JOYSTICK);
    EXPECT_EQ(joyoscode_to_code(200), j);
    EXPECT_NE(keyoscode_to_code(200), j);  // the same OS code of the other type is another input
}

TEST_F(InputCodes, SavedFormsRoundTrip)
{
    const InputCode dyn_key = keyoscode_to_code(uint32_t(null_platform_key_code("MENU")));
    const InputCode dyn_joy = joyoscode_to_code(77);
    // The top hex digit tells the kind: 1 for a standard or special code, 2 for a keyboard OS
    // code, 3 for a joystick OS code. Dynamic codes are saved by OS code because their own numbers
    // depend on the order in which inputs were first seen. 130 is 105 + 10 x 2 + 5, button 2 of
    // joystick 3.
    const struct { InputCode code; uint32_t saved; } cases[] = {
        {KEYCODE_A, 0x10000000},
        {joycode(3, JOY_BUTTON2), 0x10000000 | 130},
        {CODE_NONE, 0x10008000},
        {CODE_OR, 0x10008005},
        {dyn_key, 0x20000000 | uint32_t(null_platform_key_code("MENU"))},
        {dyn_joy, 0x30000000 | 77},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(code_to_savecode(c.code), c.saved) << c.code;
        EXPECT_EQ(savecode_to_code(c.saved), c.code) << std::hex << c.saved;
    }
    // Kinds 4 and 0 do not exist, so the low part is ignored and the result is CODE_NONE, not code
    // 1.
    EXPECT_EQ(savecode_to_code(0x40000001), CODE_NONE);
    EXPECT_EQ(savecode_to_code(0x00000001), CODE_NONE);
    // An OS code seen for the first time in a saved form gets its code.
    const int before = code_count;
    const InputCode fresh = savecode_to_code(0x30000000 | 90);
    EXPECT_EQ(code_count, before + 1);
    EXPECT_EQ(code_to_savecode(fresh), 0x30000000u | 90);
}

TEST_F(InputCodes, SequenceSettersAndCompare)
{
    InputSeq a, b;
    // The setters fill the places after the given codes with CODE_NONE. The two sequences
    // therefore differ in their third place, B against CODE_NONE.
    seq_set_3(&a, KEYCODE_A, CODE_OR, KEYCODE_B);
    seq_set_2(&b, KEYCODE_A, CODE_OR);
    EXPECT_EQ(seq_cmp(&a, &b), -1);
    seq_copy(&b, &a);
    EXPECT_EQ(seq_cmp(&a, &b), 0);
    seq_set_0(&a);
    for (InputCode c : a.code)
        EXPECT_EQ(c, CODE_NONE);
    seq_set_1(&a, KEYCODE_C);
    EXPECT_EQ(a[0], KEYCODE_C);
    EXPECT_EQ(a[1], CODE_NONE);
}

struct PressCase {
    const char *what;
    InputSeq seq;
    std::vector<const char *> held;
    bool pressed;
};

TEST_F(InputCodes, SequencesMatchGroupsWithNotAndOr)
{
    // Reads as F11 and not LCTRL and not LSHIFT. Codes side by side must all hold, CODE_NOT turns
    // round the one code after it, and CODE_OR starts a new group.
    const InputSeq show_fps = seq_of(KEYCODE_F11, CODE_NOT, KEYCODE_LCONTROL, CODE_NOT, KEYCODE_LSHIFT);
    const InputSeq up = seq_of(KEYCODE_UP, CODE_OR, joycode(1, JOY_UP));
    const PressCase cases[] = {
        {"F11 alone", show_fps, {"F11"}, true},
        {"F11 and LCTRL", show_fps, {"F11", "LCTRL"}, false},
        {"F11 and LSHIFT", show_fps, {"F11", "LSHIFT"}, false},
        {"nothing", show_fps, {}, false},
        {"up key", up, {"UP"}, true},
        {"other key", up, {"DOWN"}, false},
        {"both keys of a group", seq_of(KEYCODE_F7, KEYCODE_LSHIFT), {"F7", "LSHIFT"}, true},
        {"half a group", seq_of(KEYCODE_F7, KEYCODE_LSHIFT), {"F7"}, false},
        {"second alternative", seq_of(KEYCODE_A, CODE_OR, KEYCODE_B), {"B"}, true},
        {"empty sequence", seq_of(), {"A"}, false},
        {"empty group before or", seq_of(CODE_OR, KEYCODE_B), {"B"}, true},
        {"empty group after or", seq_of(KEYCODE_A, CODE_OR), {"B"}, false},
        {"not A with A up", seq_of(CODE_NOT, KEYCODE_A), {}, true},
        {"not A with A down", seq_of(CODE_NOT, KEYCODE_A), {"A"}, false},
        {"double not", seq_of(CODE_NOT, CODE_NOT, KEYCODE_A), {"A"}, true},
        {"code outside the table", seq_of(3000), {}, false},
    };
    for (const auto &c : cases) {
        // Releases the keys of the case before; otherwise a held key could make a later group
        // match.
        null_platform_reset();
        for (const char *k : c.held)
            press(k);
        EXPECT_EQ(seq_pressed(&c.seq) != 0, c.pressed) << c.what;
    }
}

TEST_F(InputCodes, AReportedPressCountsAsUpInSequences)
{
    press("ENTER");
    const InputSeq s = seq_of(KEYCODE_ENTER);
    EXPECT_TRUE(seq_pressed(&s));
    code_pressed_memory(KEYCODE_ENTER);
    EXPECT_FALSE(seq_pressed(&s));
    press("ENTER", false);
    EXPECT_FALSE(seq_pressed(&s));  // seen up: the flag clears
    press("ENTER");
    EXPECT_TRUE(seq_pressed(&s));
}

// With size 6, "A " is followed by ENTER, which would need 2 + 5 + 1 = 8 bytes and is dropped. The
// next blank and B still fit: "A  B" takes 4 + 1 = 5. "None" needs 5 bytes with its end mark, so
// size 4 leaves the buffer empty.
TEST_F(InputCodes, SequenceNames)
{
    EXPECT_EQ(name_of(seq_of()), "None");
    EXPECT_EQ(name_of(seq_of(KEYCODE_UP, CODE_OR, joycode(1, JOY_UP))), "UP or J1 Up");
    EXPECT_EQ(name_of(seq_of(KEYCODE_F11, CODE_NOT, KEYCODE_LCONTROL)), "F11 not LCTRL");
    // A name that does not fit is skipped; the blanks still go in.
    EXPECT_EQ(name_of(seq_of(KEYCODE_A, KEYCODE_ENTER, KEYCODE_B), 6), "A  B");
    EXPECT_EQ(name_of(seq_of(), 5), "None");
    EXPECT_EQ(name_of(seq_of(), 4), "");
}

// The recorder, one call per frame.
class SequenceRecorder : public InputCodes {
protected:
    int frame(InputSeq *seq, int first = 1)
    {
        fake_clock += 1;
        return seq_read_async(seq, first);
    }
    // Lets the pause pass that ends the recording.
    int wait(InputSeq *seq, int first = 1)
    {
        fake_clock += 61;
        return seq_read_async(seq, first);
    }
    // A frame with the key up, then one with it down: the start marks every
    // input as already reported until it has been seen up.
    void tap(const char *key, InputSeq *seq)
    {
        press(key, false);
        EXPECT_EQ(frame(seq), -1);
        press(key);
        EXPECT_EQ(frame(seq), -1);
        // No frame is run after this release. The next tap of the same key begins with a frame
        // that sees it up, which is what lets it count as a new press.
        press(key, false);
    }
};

TEST_F(SequenceRecorder, KeyHeldAcrossTheStartIsRecordedOnlyAfterARelease)
{
    InputSeq seq = seq_of(KEYCODE_Q);
    press("ENTER");
    seq_read_async_start();
    EXPECT_EQ(frame(&seq), -1);
    // The pause counts only once something is recorded, so a user may wait as long as needed
    // before the first key.
    EXPECT_EQ(wait(&seq), -1) << "nothing recorded: no pause ends it";
    press("ENTER", false);
    EXPECT_EQ(frame(&seq), -1);
    press("ENTER");
    EXPECT_EQ(frame(&seq), -1);
    EXPECT_EQ(frame(&seq), -1) << "within the pause";
    // ENTER is still down here; a held key does not keep the recording open.
    EXPECT_EQ(wait(&seq), 0);
    const InputSeq expected = seq_of(KEYCODE_ENTER);
    EXPECT_EQ(seq_cmp(&seq, &expected), 0);
}

TEST_F(SequenceRecorder, TheSameKeyTwiceRecordsNotAndIsThenRejected)
{
    // Starts as Q to show that a rejected recording still returns 0 and empties the sequence. The
    // second A turns the recording into "not A", which holds with no input pressed at all.
    InputSeq seq = seq_of(KEYCODE_Q);
    seq_read_async_start();
    tap("A", &seq);
    tap("A", &seq);
    EXPECT_EQ(wait(&seq), 0);
    const InputSeq empty = seq_of();
    EXPECT_EQ(seq_cmp(&seq, &empty), 0);
}

TEST_F(SequenceRecorder, NotThenAnotherKeyIsKept)
{
    InputSeq seq = seq_of();
    seq_read_async_start();
    tap("F11", &seq);
    tap("LCTRL", &seq);
    // Pressing the last key again puts CODE_NOT in front of it: F11 LCTRL becomes F11 not LCTRL.
    tap("LCTRL", &seq);
    EXPECT_EQ(wait(&seq), 0);
    const InputSeq expected = seq_of(KEYCODE_F11, CODE_NOT, KEYCODE_LCONTROL);
    EXPECT_EQ(seq_cmp(&seq, &expected), 0);
}

TEST_F(SequenceRecorder, AppendingAddsAnAlternative)
{
    InputSeq seq = seq_of(KEYCODE_F7);
    seq_read_async_start();
    // A frame with everything up comes first, to clear the marks set by the start. LSHIFT then
    // stays down while F7 is pressed, and both land in one group behind the CODE_OR.
    EXPECT_EQ(frame(&seq, 0), -1);
    press("LSHIFT");
    EXPECT_EQ(frame(&seq, 0), -1);
    press("F7");
    EXPECT_EQ(frame(&seq, 0), -1);
    EXPECT_EQ(wait(&seq, 0), 0);
    const InputSeq expected = seq_of(KEYCODE_F7, CODE_OR, KEYCODE_LSHIFT, KEYCODE_F7);
    EXPECT_EQ(seq_cmp(&seq, &expected), 0);

    // With first set, the recording replaces the sequence.
    null_platform_reset();
    seq_read_async_start();
    tap("Z", &seq);
    EXPECT_EQ(wait(&seq, 1), 0);
    const InputSeq replaced = seq_of(KEYCODE_Z);
    EXPECT_EQ(seq_cmp(&seq, &replaced), 0);
}

TEST_F(SequenceRecorder, AnAppendThatDoesNotFitStartsOver)
{
    InputSeq seq = seq_of(KEYCODE_A, KEYCODE_B, KEYCODE_C, KEYCODE_D, KEYCODE_E, KEYCODE_F, KEYCODE_G,
                          KEYCODE_H, KEYCODE_I, KEYCODE_J, KEYCODE_K, KEYCODE_L, KEYCODE_M, KEYCODE_N);
    seq_read_async_start();
    tap("X", &seq);
    tap("Y", &seq);  // 14 + or + 2 > 16
    EXPECT_EQ(wait(&seq, 0), 0);
    const InputSeq expected = seq_of(KEYCODE_X, KEYCODE_Y);
    EXPECT_EQ(seq_cmp(&seq, &expected), 0);
}

TEST_F(SequenceRecorder, SixteenCodesEndTheRecordingAtOnce)
{
    InputSeq seq = seq_of();
    seq_read_async_start();
    const char *keys[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P"};
    for (const char *k : keys)
        tap(k, &seq);
    // A single tick after the last tap is enough, with no pause: the sequence is full. The check
    // below relies on the codes for A to P being consecutive.
    EXPECT_EQ(frame(&seq), 0);
    for (int i = 0; i < SEQ_MAX; i++)
        EXPECT_EQ(seq[i], InputCode(KEYCODE_A + i));
}

TEST_F(SequenceRecorder, CancelLeavesTheSequence)
{
    InputSeq seq = seq_of(KEYCODE_Q);
    seq_read_async_start();
    tap("W", &seq);
    press("ESC");
    // 1 means cancelled, against 0 for finished and -1 for still recording. W was already recorded
    // but is dropped, since the caller's sequence is not written before the end.
    EXPECT_EQ(frame(&seq), 1);
    EXPECT_EQ(seq[0], KEYCODE_Q);
}

}  // namespace
