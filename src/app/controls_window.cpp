#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

// Top-level elements in stacking order, top first.
ControlTable windowFrameControls() {
    return {
        {.name = "Frame4", .kind = K::Frame, .left = 0, .top = 240, .width = 18972, .height = 9972},
        {.name = "TabStrip1", .kind = K::TabStrip, .left = 0, .top = 0, .width = 18972, .height = 372,
         .items = {"ручное управление приёмником", "сканирование каналов"}},
        {.name = "Picture1", .kind = K::PictureBox, .left = 0, .top = 360, .width = 18972, .height = 3735,
         .backColor = 0x000000},
        {.name = "Frame5", .kind = K::Frame, .left = 840, .top = 960, .width = 7416, .height = 1692,
         .text = "Frame5"},
        {.name = "Frame3", .kind = K::Frame, .left = 1320, .top = 4080, .width = 17655, .height = 6375},
        {.name = "Frame1", .kind = K::Frame, .left = 0, .top = 3960, .width = 18972, .height = 6252},
    };
}

} // namespace zorvan
