#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

namespace {
// The system colours the spectrum boxes use: highlight text and window
// background, both white on the usual desktop.
constexpr unsigned kSystemWhite = 0xFFFFFF;
constexpr int kScrollMax = 32767;
} // namespace

// Top-level elements in stacking order, top first; the children of the
// spectrum follow it.
ControlTable windowFrameControls() {
    return {
        {.name = "Frame4", .kind = K::Frame, .left = 0, .top = 240, .width = 18972, .height = 9972},

        // The bar row over the right part of the tab strip: zoom, centring, pan, read-outs, view style.
        {.name = "HScroll1", .kind = K::HScrollBar, .left = 5280, .top = 0, .width = 4455, .height = 252,
         .min = 0, .max = kScrollMax, .value = 0},
        {.name = "Command64", .kind = K::Button, .left = 9720, .top = 0, .width = 480, .height = 252, .text = "<"},
        {.name = "Text14", .kind = K::TextBox, .left = 10200, .top = 0, .width = 840, .height = 252},
        {.name = "Command46", .kind = K::Button, .left = 11040, .top = 0, .width = 960, .height = 252,
         .text = "закрепить"},
        {.name = "Command67", .kind = K::Button, .left = 12000, .top = 0, .width = 480, .height = 252, .text = ">"},
        {.name = "HScroll2", .kind = K::HScrollBar, .left = 12480, .top = 0, .width = 4575, .height = 252,
         .min = 0, .max = kScrollMax, .value = 0},
        {.name = "Text9", .kind = K::TextBox, .left = 17040, .top = 0, .width = 960, .height = 252},
        {.name = "Command51", .kind = K::Button, .left = 18000, .top = 0, .width = 495, .height = 252},
        {.name = "Command50", .kind = K::Button, .left = 18480, .top = 0, .width = 495, .height = 252},

        {.name = "TabStrip1", .kind = K::TabStrip, .left = 0, .top = 0, .width = 18972, .height = 372,
         .items = {"ручное управление приёмником", "сканирование каналов"},
         .fontPoints = 7.5}, // both tabs fit left of the bar row lying over the strip

        {.name = "Picture1", .kind = K::PictureBox, .left = 0, .top = 360, .width = 18972, .height = 3735,
         .backColor = kSystemWhite},
        {.name = "VScroll6", .kind = K::VScrollBar, .parent = "Picture1", .left = 18720, .top = 0, .width = 252,
         .height = 3735, .min = -100, .max = 100, .value = 0, .largeChange = 15},
        {.name = "Picture6", .kind = K::PictureBox, .parent = "Picture1", .left = 0, .top = 3480, .width = 18972,
         .height = 252, .backColor = kSystemWhite},

        {.name = "Frame5", .kind = K::Frame, .left = 840, .top = 960, .width = 7416, .height = 1692,
         .text = "Frame5"},
        {.name = "Frame3", .kind = K::Frame, .left = 1320, .top = 4080, .width = 17655, .height = 6375},
        {.name = "Frame1", .kind = K::Frame, .left = 0, .top = 3960, .width = 18972, .height = 6252},

        // Stands for the file dialog service; never shown.
        {.name = "CommonDialog2", .kind = K::CommonDialog, .text = "Базы данных MSAccess (*.mdb)|*.mdb"},
    };
}

} // namespace zorvan
