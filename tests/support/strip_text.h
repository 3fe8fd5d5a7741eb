// The strip-text programs replayed for their tests: the word's picture and
// the purple word, drawn once in this process by the runtime's own text
// drawing exactly as the programs draw them, and the frames that the strips
// cut from that picture make when placed as each program places them.
#pragma once

#include <string>
#include <vector>

#include "headless_run.h"
#include "picture.h"

namespace tinydesk_test {

enum class StripText { circle, sway, ripple };

// "Glint Forge" in cyan, 50-point italic Arial, at (0, 0) of a black 640 x 100 picture.
const Picture& strip_text_word();

// The angle strip j of frame f (both from 0) uses: (101 f + j + 1) mod 3600.
int strip_text_angle(int frame, int strip);

// Where a program puts strip j at that angle, given the sway's kept x
// (strip-text-sway only, which it updates).
struct StripPlace {
    int x, y;
};
StripPlace strip_text_place(StripText program, int angle, int strip, int& sway_x);

// The frames on view, one after the other, from the first.
class StripTextFrames {
public:
    explicit StripTextFrames(StripText program);
    // The picture the next frame's flip shows.
    const Picture& next();
    // strip-text-sway's kept x after the frames so far.
    int sway_x() const { return sway_x_; }

private:
    StripText program_;
    Picture screen_;
    int frame_ = 0;
    int sway_x_ = 0;
};

// Runs the program up to the last of the flips (in increasing order) and
// compares each with the replay; checks its window, 640 x 200 with flags
// 0x00CA0000, no title and its outer top-left at (50, 50), and the windowed
// screen in it. The run is given back for further checks.
RunResult expect_strip_text_frames(const std::string& program, StripText which, const std::vector<int>& flips);

}  // namespace tinydesk_test
