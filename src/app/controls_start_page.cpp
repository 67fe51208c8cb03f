/*
 * Describes the start page: a framed box of audio file settings above a block of centred text
 * lines. The settings hang in the inner frame and the text lines in the page itself, so the two
 * groups count their positions from different corners.
 */
#include "app/control_tables.h"

namespace zorvan {

using K = ControlKind;

namespace {

// The page is declared in windowFrameControls, 18972 wide; the centring below relies on that
// width.
constexpr const char* kPage = "Frame4";
// Serves as the name of the inner frame's own row and as the parent of the settings, so the two
// can't drift apart.
constexpr const char* kSettings = "fraRecSets";

// Items come before the text, so a plain text box passes an empty list to reach its text, as
// txtFile does. A label with the same top stands to its left and ends at 1500, 60 short of this
// column.
ControlSpec setting(const char* name, K kind, int top, const QStringList& items = {}, const QString& text = {}) {
    return {.name = name, .kind = kind, .parent = kSettings, .left = 1560, .top = top, .width = 3000,
            .height = 315, .text = text, .items = items};
}

ControlSpec settingLabel(const char* name, int top, const QString& text) {
    return {.name = name, .kind = K::Label, .parent = kSettings, .left = 240, .top = top, .width = 1260,
            .height = 315, .text = text};
}

// One line of the about block, centred across the page.
ControlSpec aboutLine(const char* name, int top, const QString& text) {
    // A left of 2000 and a width of 14972 leave 2000 free on the right as well: 18972 - 2000 -
    // 14972.
    return {.name = name, .kind = K::Label, .parent = kPage, .left = 2000, .top = top, .width = 14972,
            .height = 330, .text = text, .align = TextAlign::Center};
}

} // namespace

// The settings frame is centred by its numbers too: (18972 - 5772) / 2 = 6600.
ControlTable startPageControls() {
    return {
        {.name = kSettings, .kind = K::Frame, .parent = kPage, .left = 6600, .top = 720, .width = 5772,
         .height = 2400, .text = "аудио файл"},
        settingLabel("lblFrequency", 360, "Frequency:"),
        setting("cmbFrequency", K::DropDownList, 360, {"48000", "44100", "22050", "11025", "8000"}),
        settingLabel("lblBits", 780, "Bits per sec.:"),
        setting("cmbBits", K::DropDownList, 780, {"16", "8"}),
        settingLabel("lblOutMode", 1200, "Output"),
        setting("cmbOutMode", K::DropDownList, 1200, {"Wave", "MP3"}),
        settingLabel("lblFile", 1620, "File:"),
        setting("txtFile", K::TextBox, 1620, {}, "d:\\rec_%time%.wav"),
        {.name = "btnHelp", .kind = K::Button, .parent = kSettings, .left = 4680, .top = 1620, .width = 375,
         .height = 315, .text = "?"},

        {.name = "Label4", .kind = K::Label, .parent = kPage, .left = 2000, .top = 3600, .width = 14972,
         .height = 600, .text = "сканер Zorvan   V-7,0", .align = TextAlign::Center, .fontPoints = 18,
         .bold = true},
        aboutLine("Label9", 4320, "Станция управления сканирующим приёмником"),
        aboutLine("Label11", 4680, "Ручная настройка: частота, модуляция, фильтр, шаг, громкость, шумоподавитель"),
        aboutLine("Label12", 5040, "Сканирование диапазонов 0,01 – 3300 МГц с панорамой спектра"),
        aboutLine("Label13", 5400, "Память на 3001 канал и сканирование каналов"),
        aboutLine("Label14", 5760, "Запись звука приёмника в файлы WAV, вручную и по сигналу"),
        aboutLine("Label15", 6120, "Выберите вкладку вверху, чтобы начать работу"),
    };
}

} // namespace zorvan
