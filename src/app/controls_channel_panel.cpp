/*
 * Describes the channel panel as data: the channel list with its scroll bar and name lines on the
 * left, and the editor, file and scan controls in a column on the right. The small helpers fill in
 * the parent, the kind and the usual height, so a row states little more than name, place and
 * caption. Nothing here reacts to a click; other code finds the controls by name.
 */
#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

namespace {

// Read as 0xRRGGBB, with red in the high byte: half red, a quarter green, no blue.
constexpr unsigned kBrown = 0x804000;
// Must match the frame's name in windowFrameControls. Positions in this table count from that
// frame's corner, not from the window's.
constexpr const char* kPanel = "Frame3";
// The editor column right of the list.
constexpr int kEd = 11160;

// Fields not named here keep the defaults of ControlSpec. Designated initialisers must follow the
// order of its members.
ControlSpec button(const char* name, int left, int top, int width, int height, const QString& caption) {
    return {.name = name, .kind = K::Button, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .text = caption};
}

// A mode or filter button of the editor, in a row of equal keys.
ControlSpec editorKey(const char* name, int index, int top, const QString& caption) {
    // Keys are 520 wide at a pitch of 560, which leaves a gap of 40. Index 5 starts at 11160 +
    // 2800 = 13960 and ends at 14480, short of the scroll bar VScroll5 at 14640; a seventh key in
    // the row would run into it.
    return button(name, kEd + index * 560, top, 520, 288, caption);
}

// Without a text the box starts empty. The height of 288 equals that of the mode and filter keys,
// so boxes and keys can share a row.
ControlSpec textBox(const char* name, int left, int top, int width, const QString& text = {}) {
    return {.name = name, .kind = K::TextBox, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = 288, .text = text};
}

// Takes a height, unlike textBox, because the labels differ: 240 for the headings over the boxes,
// 420 for the long caption of Label3.
ControlSpec label(const char* name, int left, int top, int width, int height, const QString& text) {
    return {.name = name, .kind = K::Label, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .text = text};
}

} // namespace

// Edges are shared and should move together. The list is 10695 wide, its scroll bar starts at
// 10695, and the last name line ends there too (7200 + 3495). The editor's wide boxes are 6375
// across, so they end at 11160 + 6375 = 17535, inside the frame's width of 17655.
ControlTable channelPanelControls() {
    return {
        // The list and its scroll bar.
        {.name = "Picture7", .kind = K::PictureBox, .parent = kPanel, .left = 0, .top = 0, .width = 10695,
         .height = 5775, .backColor = kBrown},
        {.name = "VScroll4", .kind = K::VScrollBar, .parent = kPanel, .left = 10695, .top = 0, .width = 300,
         .height = 5775, .min = 0, .max = 255, .value = 0},

        // Editor boxes.
        textBox("Text5", kEd, 360, 1500, "метка"),
        label("Label10", kEd + 1600, 120, 1300, 240, "частота Мгц"),
        textBox("Text23", kEd + 1600, 360, 1300),
        label("lblMode", kEd + 3000, 120, 900, 240, "мод."),
        textBox("Text21", kEd + 3000, 360, 900, "  "),
        label("lblFilter", kEd + 4000, 120, 1000, 240, "фильтр"),
        textBox("Text22", kEd + 4000, 360, 1000),
        label("lblChannel", kEd + 5100, 120, 1000, 240, "№"),
        textBox("Text37", kEd + 5100, 360, 1000),

        editorKey("Command69", 0, 760, "nfm"),
        editorKey("Command70", 1, 760, "wfm"),
        editorKey("Command71", 2, 760, "am"),
        editorKey("Command72", 3, 760, "lsb"),
        editorKey("Command73", 4, 760, "usb"),
        editorKey("Command74", 5, 760, "sw"),
        editorKey("Command75", 0, 1120, "3"),
        editorKey("Command76", 1, 1120, "6"),
        editorKey("Command77", 2, 1120, "15"),
        editorKey("Command78", 3, 1120, "50"),
        editorKey("Command79", 4, 1120, "230"),

        {.name = "VScroll5", .kind = K::VScrollBar, .parent = kPanel, .left = kEd + 3480, .top = 760, .width = 300,
         .height = 1200, .min = 0, .max = 255, .value = 0},
        textBox("Text24", kEd + 3900, 760, 900),
        label("lblSquelch", kEd + 4860, 760, 300, 288, "%"),
        {.name = "Check1", .kind = K::CheckBox, .parent = kPanel, .left = kEd + 3900, .top = 1120, .width = 2500,
         .height = 288, .text = "записывать сигнал"},

        label("Label3", kEd, 1520, 2700, 420, "мах. время неприрывной записи сек."),
        textBox("Text25", kEd + 2760, 1520, 600, "30"),
        textBox("Text36", kEd + 3900, 1520, 2500, "коментарии"),

        // Editing.
        button("Command80", kEd, 2040, 1500, 375, "добавить"),
        button("Command81", kEd + 1600, 2040, 1500, 375, "удалить"),
        button("Command82", kEd + 3200, 2040, 1500, 375, "очистить"),
        button("Command92", kEd, 2520, 1500, 375, "редактировать"),
        button("Command93", kEd + 1600, 2520, 1500, 375, "сохранить"),
        button("Command94", kEd + 3200, 2520, 1700, 375, "по возрастающей"),

        // Channel database files.
        button("Command91", kEd, 3000, 1500, 375, "сохранить базу"),
        button("Command85", kEd + 1600, 3000, 1500, 375, "загрузить базу"),
        button("Command68", kEd + 3200, 3000, 1500, 375, "очистить"),
        textBox("Text27", kEd, 3480, 6375),

        // Channel scan.
        button("Command86", kEd, 3880, 1000, 375, "пуск"),
        button("Command39", kEd + 1100, 3880, 2900, 375, "расширенное сканирование"),
        button("Command87", kEd + 4100, 3880, 1000, 375, "стоп"),
        {.name = "Picture2", .kind = K::PictureBox, .parent = kPanel, .left = kEd, .top = 4320, .width = 6375,
         .height = 855, .backColor = kBrown},
        textBox("Text4", kEd, 5280, 3800, "D:\\"),
        button("Command97", kEd + 3900, 5280, 2475, 375, "хранение аудио файлов"),

        // Name lines under the list.
        textBox("Text16", 0, 5820, 3500, "сканер Zorvan"),
        textBox("Text17", 3600, 5820, 3500, "сканер Zorvan"),
        textBox("Text26", 7200, 5820, 3495, "сканер Zorvan"),
    };
}

} // namespace zorvan
