#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

namespace {
constexpr const char* kPanel = "Frame5";
constexpr unsigned kBarGreen = 0x00C000;
} // namespace

// The recorder panel keeps its contents outside its own area, so none of them
// is ever seen or clicked; the level bars' widths are the signal measure.
ControlTable recorderPanelControls() {
    return {
        {.name = "fraStatus", .kind = K::Frame, .parent = kPanel, .left = 10560, .top = 120, .width = 2400,
         .height = 1400, .text = "Status"},
        {.name = "picPeak", .kind = K::PictureBox, .parent = kPanel, .left = 7560, .top = 240, .width = 3135,
         .height = 690, .scaleWidth = 3135},
        {.name = "picPeakLeft", .kind = K::PictureBox, .parent = "picPeak", .left = 0, .top = 0, .width = 975,
         .height = 330, .backColor = kBarGreen},
        {.name = "picPeakRight", .kind = K::PictureBox, .parent = "picPeak", .left = 1080, .top = 0, .width = 975,
         .height = 330, .backColor = kBarGreen},
        {.name = "btnReset", .kind = K::Button, .parent = kPanel, .left = 240, .top = 2280, .width = 1000,
         .height = 375, .text = "Reset"},
        {.name = "picDecibels", .kind = K::PictureBox, .parent = kPanel, .left = 240, .top = 3000, .width = 3135,
         .height = 255},
    };
}

} // namespace zorvan
