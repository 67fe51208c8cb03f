/*
 * Lays out the receiver panel as rows of data: names, places, captions and start values, with no
 * behaviour attached. Helpers fill in the parent frame and the measures a family of controls
 * shares, and the table lists the rows group by group; controls that need a tag or an item list
 * are written out in full. Other code reaches a control by its name, as the delay measurement does
 * with txt(0), so renaming one here means renaming it there as well.
 */
#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

namespace {

// Colours are 0xRRGGBB, with red in the high byte, so this is red at a quarter of its strength. It
// backs the large display Picture3 and the band scan's read-out Picture8.
constexpr unsigned kDarkRed = 0x400000;
// Backs Picture5 and Picture9 of the band scan. The channel panel has a constant of its own with
// the same value, so a new shade has to be set in both places.
constexpr unsigned kBrown = 0x804000;
// Start colour of Picture10, the small square at the right end of the top row.
constexpr unsigned kLampGreen = 0x00FF00;
// For the button "запись" alone. The button helper takes no colour, which is why that row is
// spelled out.
constexpr unsigned kRecordRed = 0xFF0000;
// Backs the two narrow pictures left of the first level bar. The window's own table has a constant
// of the same name and value for the spectrum.
constexpr unsigned kSystemWhite = 0xFFFFFF;
// Every row below hangs in this frame, and its left and top count from the frame's corner. The
// name has to equal the one in windowFrameControls, where the frame is declared as 18972 wide and
// 6252 high; the lowest boxes, at 5940 and 288 high, end at 6228 and leave almost no room beneath.
constexpr const char* kPanel = "Frame1";

// A button of the receiver panel.
ControlSpec button(const char* name, int left, int top, int width, int height, const QString& caption,
                   bool enabled = true) {
    // The helper has the channel panel's name but one more parameter; the unnamed namespaces keep
    // the two apart. Buttons start enabled unless the row says otherwise, as "авто запись" does
    // with a trailing false.
    return {.name = name, .kind = K::Button, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .text = caption, .enabled = enabled};
}

// A square keypad key. The keys stand 600 apart in both directions, so a side of 492 leaves a gap
// of 108: the first row runs 8280, 8880, 9480.
ControlSpec key(const char* name, int left, int top, const QString& caption) {
    return button(name, left, top, 492, 492, caption);
}

// A low button for the step, mode and "enter" keys. Its two rows at 4320 and 4680 are 360 apart,
// which with a height of 252 leaves the same gap of 108 as on the keypad.
ControlSpec small(const char* name, int left, int top, int width, const QString& caption) {
    return button(name, left, top, width, 252, caption);
}

// The height is a parameter here, since the folder box of the band scan is 405 high and the others
// 288. With no text given the box starts empty, as the three frequency entries do.
ControlSpec textBox(const char* name, int left, int top, int width, int height, const QString& text = {}) {
    return {.name = name, .kind = K::TextBox, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .text = text};
}

// The height decides how much text fits: the plan's headings "начало мГц", "окончание мГц" and
// "шаг кГц" get 480 for a narrow column, "модуляция" and "фильтр" get 240.
ControlSpec label(const char* name, int left, int top, int width, int height, const QString& text) {
    return {.name = name, .kind = K::Label, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .text = text};
}

// A vertical level bar running from -255 at the top to 0 at the bottom.
ControlSpec levelBar(const char* name, int left, int top, int width, int height) {
    // A scroll bar has its minimum at the top, so the negative range makes the magnitude grow
    // upwards: the thumb at the bottom reads 0, about halfway up -128, at the top -255. Code that
    // reads or sets such a bar has to reckon with the sign. Each bar starts at 0, the lowest
    // position.
    return {.name = name, .kind = K::VScrollBar, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .min = -255, .max = 0, .value = 0};
}

// The background has no default, so each picture states its own. It is just the start colour; what
// is drawn on top comes from elsewhere.
ControlSpec picture(const char* name, int left, int top, int width, int height, unsigned back) {
    return {.name = name, .kind = K::PictureBox, .parent = kPanel, .left = left, .top = top, .width = width,
            .height = height, .backColor = back};
}

} // namespace

// Left of 10200 lie the level bars, the port, the display, the keypad and the recording row; from
// 10200 on lies the band scan, apart from the two mode switches at its top. Texts such as "COM3:"
// or "порог " are start values that running code may replace. The items of Combo1 carry mode and
// filter in one string with padding between them, and Combo3 mixes Latin and Cyrillic letters, so
// code that compares these texts must match them letter for letter, spaces included. Reordering
// items changes what a selected index means.
ControlTable receiverPanelControls() {
    return {
        // Left strip: level legend and bar, volume, squelch.
        picture("Picture11", 120, 240, 300, 5415, kSystemWhite),
        picture("Picture4", 480, 240, 300, 5412, kSystemWhite),
        levelBar("VScroll1", 840, 240, 375, 4932),
        button("Command38", 840, 5160, 375, 492, {}),
        label("Label6", 1320, 840, 375, 240, "ШП"),
        levelBar("VScroll2", 1320, 1080, 375, 3852),

        // Serial port.
        {.name = "Pic", .kind = K::Circle, .parent = kPanel, .left = 1320, .top = 240, .width = 435, .height = 495,
         .backColor = 0xFFFF00},
        {.name = "txt(0)", .kind = K::TextBox, .parent = kPanel, .left = 1800, .top = 240, .width = 612,
         .height = 396, .text = "COM3:", .tag = "NO"},
        {.name = "txt(1)", .kind = K::TextBox, .parent = kPanel, .left = 2520, .top = 240, .width = 1092,
         .height = 432, .text = "38400,n,8,1", .tag = "NO"},
        {.name = "BTNOpenCom", .kind = K::Button, .parent = kPanel, .left = 3720, .top = 240, .width = 1035,
         .height = 435, .text = "Open Port", .tag = "NO"},
        {.name = "BTNCloseCom", .kind = K::Button, .parent = kPanel, .left = 4800, .top = 240, .width = 1035,
         .height = 435, .text = "Close Port", .enabled = false, .tag = "NC", .cancelButton = true},

        // Antenna of the receiver panel.
        button("Command98", 6600, 240, 732, 492, "ант выкл"),
        button("Command84", 7440, 240, 732, 492, "ант вкл"),

        // Filter column beside the status display.
        button("Command40", 1800, 840, 372, 852, "3  кгц"),
        button("Command41", 1800, 1800, 372, 732, "6 кгц"),
        button("Command42", 1800, 2640, 372, 612, "15 кгц"),
        button("Command43", 1800, 3360, 372, 732, "50 кгц"),
        button("Command44", 1800, 4200, 372, 732, "230 кгц"),

        picture("Picture3", 2280, 840, 5892, 3372, kDarkRed),

        // Comparison base of the band scan.
        {.name = "Text11", .kind = K::TextBox, .parent = kPanel, .left = 2280, .top = 4320, .width = 2292,
         .height = 645, .text = "база"},
        button("Command37", 4680, 4320, 435, 375, "..."),

        // Step and seek.
        small("Command22", 5160, 4320, 852, "<<<"),
        small("Command23", 6120, 4320, 852, ">>>"),
        small("Command3", 5160, 4680, 492, "<<<"),
        small("Command45", 5760, 4680, 612, "<<>>"),
        small("Command2", 6480, 4680, 492, ">>>"),
        small("Command34", 7080, 4320, 492, "-10"),
        small("Command33", 7680, 4320, 492, "+10"),
        small("Command26", 7080, 4680, 492, "-1"),
        small("Command24", 7680, 4680, 492, "+1"),

        // Keypad and the three frequency entries.
        key("Command4", 8280, 840, "1"),
        key("Command5", 8880, 840, "2"),
        key("Command6", 9480, 840, "3"),
        key("Command7", 8280, 1440, "4"),
        key("Command8", 8880, 1440, "5"),
        key("Command9", 9480, 1440, "6"),
        key("Command10", 8280, 2040, "7"),
        key("Command11", 8880, 2040, "8"),
        key("Command12", 9480, 2040, "9"),
        key("Command13", 8280, 2640, "0"),
        key("Command14", 8880, 2640, "."),
        key("Command31", 9480, 2640, "<"),
        textBox("Text19", 8280, 3240, 972, 288),
        small("Command15", 9360, 3240, 612, "enter"),
        textBox("Text8", 8280, 3600, 972, 288),
        small("Command35", 9360, 3600, 612, "enter"),
        textBox("Text18", 8280, 3960, 972, 288),
        small("Command36", 9360, 3960, 612, "enter"),

        // Modes.
        small("Command17", 8280, 4320, 492, "WFM"),
        small("Command18", 8880, 4320, 492, "NFM"),
        small("Command16", 9480, 4320, 492, "AM"),
        small("Command19", 8280, 4680, 492, "LSB"),
        small("Command25", 8880, 4680, 492, "USB"),
        small("Command20", 9480, 4680, 492, "SW"),

        // Recording: buttons, automatic recording threshold and hold, folder.
        // "запись" and "авто запись" wait for a folder to be chosen.
        {.name = "Command27", .kind = K::Button, .parent = kPanel, .left = 2280, .top = 5040, .width = 900,
         .height = 375, .text = "запись", .enabled = false, .backColor = kRecordRed},
        button("Command28", 3240, 5040, 900, 375, "пауза"),
        button("Command29", 4200, 5040, 900, 375, "стоп"),
        textBox("Text10", 5280, 5040, 900, 288, "порог "),
        textBox("Text7", 6240, 5040, 900, 288, "сек."),
        button("Command30", 7200, 5040, 1300, 375, "авто запись", false),
        textBox("Text13", 2280, 5520, 3840, 288, "D:\\"),
        button("Command1", 6240, 5520, 2300, 375, "хранение аудио файлов"),
        textBox("Text6", 2280, 5940, 3840, 288, "сканер Zorvan"),
        textBox("Text12", 6240, 5940, 3840, 288, "сканер Zorvan"),

        // Mode switches of the panel.
        button("Command95", 10200, 240, 2200, 492, "управление приёмником"),
        button("Command96", 12480, 240, 2200, 492, "сканирование диапазона"),

        // Band scan: read-outs.
        picture("Picture8", 14760, 240, 3255, 492, kDarkRed),
        picture("Picture10", 18120, 240, 495, 495, kLampGreen),
        picture("Picture9", 18000, 780, 855, 5415, kBrown),

        // Band scan: result folder and manual save, plan editing.
        textBox("Text20", 10200, 840, 2655, 405, "D:\\"),
        button("Command21", 12960, 840, 540, 375, "папка"),
        button("Command65", 13560, 840, 900, 375, " сохранить"),
        button("Command61", 14520, 840, 820, 375, "добавить"),
        button("Command56", 15360, 840, 780, 375, "удалить"),
        button("Command62", 16200, 840, 900, 375, "очистить"),
        levelBar("VScroll3", 17160, 840, 340, 1400),
        levelBar("VScroll7", 17520, 840, 340, 1400),

        {.name = "Text1", .kind = K::MultiLineTextBox, .parent = kPanel, .left = 10200, .top = 1320, .width = 1020,
         .height = 345},
        {.name = "Text2", .kind = K::MultiLineTextBox, .parent = kPanel, .left = 11280, .top = 1320, .width = 900,
         .height = 345},
        {.name = "Text3", .kind = K::MultiLineTextBox, .parent = kPanel, .left = 12240, .top = 1320, .width = 660,
         .height = 345},
        {.name = "Combo1", .kind = K::ComboBox, .parent = kPanel, .left = 12960, .top = 1320, .width = 1980,
         .height = 315, .text = " модуляция   фильтр",
         .items = {"  WFM                 230", "  WFM                 50", "  NFM                  50",
                   "  NFM                  15", "  NFM                   6", "  AM                     50",
                   "  AM                     15", "  AM                     6", "  LSB                    6",
                   "  USB                   6", "  SW                    6"}},
        button("Command100", 15000, 1320, 735, 375, "ант вкл"),
        // The first entry ends in Latin letters; the design text is the Cyrillic "0 сек".
        {.name = "Combo3", .kind = K::ComboBox, .parent = kPanel, .left = 15840, .top = 1320, .width = 1260,
         .height = 315, .text = "0 сек",
         .items = {"0 cek", "10 сек ", "30 сек", " 1 мин", "3 мин", "10 мин", "стоп"}},
        label("lblPlanStart", 10200, 1680, 1020, 480, "начало мГц"),
        label("lblPlanEnd", 11280, 1680, 900, 480, "окончание мГц"),
        label("lblPlanStep", 12240, 1680, 660, 480, "шаг кГц"),
        label("lblPlanMode", 12960, 1680, 1000, 240, "модуляция"),
        label("lblPlanFilter", 14040, 1680, 900, 240, "фильтр"),
        button("Command99", 15000, 1800, 735, 375, "ант выкл"),
        textBox("Text15", 16440, 1800, 700, 288, "ШП"),

        picture("Picture5", 10200, 2280, 7695, 3375, kBrown),

        // Band scan: sweep control.
        button("Command47", 10200, 5760, 900, 375, "пуск"),
        button("Command48", 11160, 5760, 900, 375, "стоп"),
        button("Command49", 12120, 5760, 900, 375, "сброс"),
        button("Command52", 13080, 5760, 1100, 375, "авто стоп"),
    };
}

} // namespace zorvan
