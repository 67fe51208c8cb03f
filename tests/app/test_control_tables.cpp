// The window's control tables, built by the real factory on a bare window:
// names, places, texts and design states as the operator meets them.
#include "app/control_tables.h"
#include "platform/controls.h"
#include "platform/picture_box.h"
#include "platform/twips.h"
#include "platform/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace zorvan::test {
namespace {

// Members are destroyed in reverse order, so controls goes first and root last, and deleting root
// takes its child widgets with it. Tests reach widgets and their declarations by name through
// controls.
struct BuiltWindow {
    BuiltWindow() : root(std::make_unique<QWidget>()) {
        // The size is the window's design size in twips, the unit of the tables. Frame1, at top
        // 3960 with height 6252, ends at 10212, just inside the 10215 given here.
        root->resize(twipsToPixels(18972), twipsToPixels(10215));
        // The full table is built as it stands, with none of the window's start-up code run, so
        // the tests see design states: lists without a choice, and buttons disabled where the
        // table says so.
        buildControls(root.get(), allWindowControls(), controls);
    }
    std::unique_ptr<QWidget> root;
    Controls controls;
};

// One build serves every test of the suite; it goes before the application does.
class ControlTables : public ::testing::Test {
protected:
    // A QWidget can't be constructed before the QApplication exists, so the window is made here,
    // when the suite's first test is about to run, and not as a static object initialised before
    // main.
    static void SetUpTestSuite() { window_ = new BuiltWindow; }
    static void TearDownTestSuite() {
        delete window_;
        // With --gtest_repeat the suite is set up again and gets a new window; until then the
        // pointer is null rather than dangling.
        window_ = nullptr;
    }
    // The tests share this one window and may run in a different order, so a test that uses it
    // should only read. The Escape test enables a button and sends keys, and therefore builds a
    // window of its own.
    static BuiltWindow& built() { return *window_; }

private:
    static inline BuiltWindow* window_ = nullptr;
};

// Names are the keys for parents and for lookups in Controls, so two rows with one name could not
// be told apart. The first row with a name passes and each later one fails: three equal names give
// two failures. EXPECT lets the loop go on, so one run reports all the clashes.
TEST_F(ControlTables, EveryNameIsDeclaredOnce) {
    QSet<QString> seen;
    for (const auto& s : allWindowControls()) {
        SCOPED_TRACE(s.name.toStdString());
        EXPECT_FALSE(s.name.isEmpty());
        EXPECT_FALSE(seen.contains(s.name));
        seen.insert(s.name);
    }
}

// Walks the table in order and remembers the rows already passed, so a parent found in the hash is
// one declared further up. An empty parent means the control sits directly on the window. Example:
// picPeak must come before picPeakLeft, and passes as a parent because it is a PictureBox.
TEST_F(ControlTables, EveryParentIsAFrameOrPictureDeclaredBeforeItsChildren) {
    QHash<QString, ControlKind> declared;
    for (const auto& s : allWindowControls()) {
        SCOPED_TRACE(s.name.toStdString());
        if (!s.parent.isEmpty()) {
            // This has to stop the test: QHash::value on a missing name returns a default
            // ControlKind, and the kind check below would then judge a parent that was not
            // declared.
            ASSERT_TRUE(declared.contains(s.parent));
            const ControlKind k = declared.value(s.parent);
            EXPECT_TRUE(k == ControlKind::Frame || k == ControlKind::PictureBox);
        }
        // Inserted after the parent check, so a row that names itself as its parent fails too.
        declared.insert(s.name, s.kind);
    }
}

// Every control a part of the station works with, written down by hand.
const char* const kNamedControls[] = {
    // window, tabs, panels
    "TabStrip1", "Frame1", "Frame3", "Frame4", "Frame5", "CommonDialog2",
    // spectrum and its bar row
    "Picture1", "VScroll6", "Picture6", "HScroll1", "Command64", "Text14", "Command46", "Command67", "HScroll2",
    "Text9", "Command51", "Command50",
    // serial port
    "txt(0)", "txt(1)", "BTNOpenCom", "BTNCloseCom", "Pic",
    // status display, keypad, entries
    "Picture3", "Command4", "Command5", "Command6", "Command7", "Command8", "Command9", "Command10", "Command11",
    "Command12", "Command13", "Command14", "Command31", "Text19", "Command15", "Text8", "Command35", "Text18",
    "Command36",
    // modes, filters, steps, seek
    "Command16", "Command17", "Command18", "Command19", "Command20", "Command25", "Command40", "Command41",
    "Command42", "Command43", "Command44", "Command22", "Command23", "Command2", "Command3", "Command45",
    "Command24", "Command26", "Command33", "Command34",
    // volume, squelch, antenna, level bars
    "VScroll1", "Command38", "VScroll2", "Label6", "Command98", "Command84", "Command99", "Command100", "Picture4",
    "Picture11", "Text10", "Text7",
    // band scan
    "Text1", "Text2", "Text3", "Combo1", "Combo3", "VScroll3", "VScroll7", "Text15", "Command61", "Command56",
    "Command62", "Picture5", "Picture8", "Picture9", "Picture10", "Text20", "Command21", "Command65", "Text11",
    "Command37", "Command47", "Command48", "Command49", "Command52",
    // channel panel
    "Picture7", "VScroll4", "VScroll5", "Text24", "Text37", "Text5", "Text21", "Text22", "Text23", "Label10",
    "Text25", "Label3", "Text36", "Check1", "Command69", "Command70", "Command71", "Command72", "Command73",
    "Command74", "Command75", "Command76", "Command77", "Command78", "Command79", "Command80", "Command81",
    "Command82", "Command68", "Command92", "Command93", "Command94", "Text27", "Command91", "Command85",
    "Command86", "Command39", "Command87", "Picture2", "Text4", "Command97", "Text16", "Text17", "Text26",
    // recorder
    "Command27", "Command28", "Command29", "Command30", "Text13", "Command1", "Command95", "Command96", "Text6",
    "Text12", "picPeak", "picPeakLeft", "picPeakRight", "fraStatus", "picDecibels", "btnReset",
    // start page
    "fraRecSets", "cmbFrequency", "cmbBits", "cmbOutMode", "txtFile", "btnHelp", "Label4", "Label9", "Label11",
    "Label12", "Label13", "Label14", "Label15",
};

// Checks one direction: a name on the list must yield a widget, its object name and its
// declaration. A control that is in the tables but not on the list goes unnoticed here, so a new
// control has to be added to the list by hand to be covered. Names such as "txt(0)" are plain
// strings; the brackets are part of the name.
TEST_F(ControlTables, EveryNamedControlExistsAsAWidgetOfThatName) {
    auto& w = built();
    for (const char* name : kNamedControls) {
        SCOPED_TRACE(name);
        QWidget* c = w.controls.find(name);
        // Stops at the first missing control, since the next line dereferences the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->objectName(), name);
        EXPECT_NE(w.controls.declaration(name), nullptr);
    }
}

// One expected row. Fields that aren't fixed are skipped by the comparison: fraStatus, with left
// 10560, top -1, sizes 0 and a null text, is checked for kind, parent and left edge alone.
struct Placed {
    const char* name;
    ControlKind kind;
    const char* parent;
    // For left and top the skip mark is -1, because 0 is a real place: VScroll6 has top 0 and that
    // is checked.
    int left, top, width, height; // twips; width or height 0 = not fixed
    // A null pointer skips the text, while "" demands that the control shows no text.
    const char* text;
};

// Places and design texts as given for the station, one or more per panel.
const Placed kPlaced[] = {
    {"TabStrip1", ControlKind::TabStrip, "", 0, 0, 18972, 372, ""},
    {"Frame4", ControlKind::Frame, "", 0, 240, 18972, 9972, ""},
    {"Frame5", ControlKind::Frame, "", 840, 960, 7416, 1692, "Frame5"},
    {"Frame3", ControlKind::Frame, "", 1320, 4080, 17655, 6375, ""},
    {"Frame1", ControlKind::Frame, "", 0, 3960, 18972, 6252, ""},
    {"Picture1", ControlKind::PictureBox, "", 0, 360, 18972, 3735, ""},
    {"VScroll6", ControlKind::VScrollBar, "Picture1", 18720, 0, 252, 3735, ""},
    {"Picture6", ControlKind::PictureBox, "Picture1", 0, 3480, 18972, 252, ""},
    {"HScroll1", ControlKind::HScrollBar, "", 5280, 0, 4455, 0, ""},
    {"Command64", ControlKind::Button, "", 9720, 0, 0, 0, "<"},
    {"Text14", ControlKind::TextBox, "", 10200, 0, 0, 0, ""},
    {"Command46", ControlKind::Button, "", 11040, 0, 0, 0, "закрепить"},
    {"Command67", ControlKind::Button, "", 12000, 0, 0, 0, ">"},
    {"HScroll2", ControlKind::HScrollBar, "", 12480, 0, 4575, 0, ""},
    {"Text9", ControlKind::TextBox, "", 17040, 0, 0, 0, ""},
    {"Command51", ControlKind::Button, "", 18000, 0, 495, 252, ""},
    {"Command50", ControlKind::Button, "", 18480, 0, 495, 252, ""},
    // serial port
    {"txt(0)", ControlKind::TextBox, "Frame1", 1800, 240, 612, 396, "COM3:"},
    {"txt(1)", ControlKind::TextBox, "Frame1", 2520, 240, 1092, 432, "38400,n,8,1"},
    {"BTNOpenCom", ControlKind::Button, "Frame1", 3720, 240, 1035, 435, "Open Port"},
    {"BTNCloseCom", ControlKind::Button, "Frame1", 4800, 240, 1035, 435, "Close Port"},
    {"Pic", ControlKind::Circle, "Frame1", 1320, 240, 435, 495, ""},
    // status display, keypad, entries
    {"Picture3", ControlKind::PictureBox, "Frame1", 2280, 840, 5892, 3372, ""},
    {"Command4", ControlKind::Button, "Frame1", 8280, 840, 492, 492, "1"},
    {"Command9", ControlKind::Button, "Frame1", 9480, 1440, 492, 492, "6"},
    {"Command10", ControlKind::Button, "Frame1", 8280, 2040, 492, 492, "7"},
    {"Command14", ControlKind::Button, "Frame1", 8880, 2640, 492, 492, "."},
    {"Command31", ControlKind::Button, "Frame1", 9480, 2640, 492, 492, "<"},
    {"Text19", ControlKind::TextBox, "Frame1", 8280, 3240, 972, 288, ""},
    {"Command15", ControlKind::Button, "Frame1", 9360, 3240, 612, 252, "enter"},
    {"Text8", ControlKind::TextBox, "Frame1", 8280, 3600, 0, 0, ""},
    {"Command35", ControlKind::Button, "Frame1", 9360, 3600, 0, 0, "enter"},
    {"Text18", ControlKind::TextBox, "Frame1", 8280, 3960, 0, 0, ""},
    {"Command36", ControlKind::Button, "Frame1", 9360, 3960, 0, 0, "enter"},
    // modes, filters, steps
    {"Command17", ControlKind::Button, "Frame1", 8280, 4320, 492, 252, "WFM"},
    {"Command16", ControlKind::Button, "Frame1", 9480, 4320, 492, 252, "AM"},
    {"Command25", ControlKind::Button, "Frame1", 8880, 4680, 492, 252, "USB"},
    {"Command40", ControlKind::Button, "Frame1", 1800, 840, 372, 852, "3  кгц"},
    {"Command42", ControlKind::Button, "Frame1", 1800, 2640, 372, 612, "15 кгц"},
    {"Command44", ControlKind::Button, "Frame1", 1800, 4200, 372, 732, "230 кгц"},
    {"Command22", ControlKind::Button, "Frame1", 5160, 4320, 852, 252, "<<<"},
    {"Command23", ControlKind::Button, "Frame1", 6120, 4320, 852, 252, ">>>"},
    {"Command3", ControlKind::Button, "Frame1", 5160, 4680, 492, 252, "<<<"},
    {"Command45", ControlKind::Button, "Frame1", 5760, 4680, 612, 252, "<<>>"},
    {"Command2", ControlKind::Button, "Frame1", 6480, 4680, 492, 252, ">>>"},
    {"Command34", ControlKind::Button, "Frame1", 7080, 4320, 492, 252, "-10"},
    {"Command24", ControlKind::Button, "Frame1", 7680, 4680, 492, 252, "+1"},
    // volume, squelch, antenna, automatic recording
    {"VScroll1", ControlKind::VScrollBar, "Frame1", 840, 240, 375, 4932, ""},
    {"Command38", ControlKind::Button, "Frame1", 840, 5160, 375, 492, ""},
    {"Label6", ControlKind::Label, "Frame1", 1320, 840, 0, 0, "ШП"},
    {"VScroll2", ControlKind::VScrollBar, "Frame1", 1320, 1080, 375, 3852, ""},
    {"Command98", ControlKind::Button, "Frame1", 6600, 240, 732, 492, "ант выкл"},
    {"Command84", ControlKind::Button, "Frame1", 7440, 240, 732, 492, "ант вкл"},
    {"Command100", ControlKind::Button, "Frame1", 15000, 1320, 735, 375, "ант вкл"},
    {"Command99", ControlKind::Button, "Frame1", 15000, 1800, 735, 375, "ант выкл"},
    {"Text10", ControlKind::TextBox, "Frame1", 5280, 5040, 0, 0, "порог "},
    {"Text7", ControlKind::TextBox, "Frame1", 6240, 5040, 0, 0, "сек."},
    {"Picture4", ControlKind::PictureBox, "Frame1", 480, 240, 300, 5412, ""},
    {"Picture11", ControlKind::PictureBox, "Frame1", 120, 240, 300, 5415, ""},
    // band scan
    {"Text1", ControlKind::MultiLineTextBox, "Frame1", 10200, 1320, 0, 0, ""},
    {"Text2", ControlKind::MultiLineTextBox, "Frame1", 11280, 1320, 0, 0, ""},
    {"Text3", ControlKind::MultiLineTextBox, "Frame1", 12240, 1320, 0, 0, ""},
    {"Combo1", ControlKind::ComboBox, "Frame1", 12960, 1320, 0, 0, " модуляция   фильтр"},
    {"Combo3", ControlKind::ComboBox, "Frame1", 15840, 1320, 0, 0, "0 сек"},
    {"VScroll3", ControlKind::VScrollBar, "Frame1", 17160, 840, 0, 0, ""},
    {"VScroll7", ControlKind::VScrollBar, "Frame1", 17520, 840, 0, 0, ""},
    {"Text15", ControlKind::TextBox, "Frame1", 16440, 1800, 0, 0, "ШП"},
    {"Command61", ControlKind::Button, "Frame1", 14520, 840, 0, 0, "добавить"},
    {"Command56", ControlKind::Button, "Frame1", 15360, 840, 0, 0, "удалить"},
    {"Command62", ControlKind::Button, "Frame1", 16200, 840, 0, 0, "очистить"},
    {"Picture5", ControlKind::PictureBox, "Frame1", 10200, 2280, 7695, 3375, ""},
    {"Picture8", ControlKind::PictureBox, "Frame1", -1, -1, 3255, 492, ""},
    {"Picture9", ControlKind::PictureBox, "Frame1", -1, -1, 855, 5415, ""},
    {"Picture10", ControlKind::PictureBox, "Frame1", -1, -1, 495, 495, ""},
    {"Text20", ControlKind::TextBox, "Frame1", 10200, 840, 2655, 405, "D:\\"},
    {"Command21", ControlKind::Button, "Frame1", 12960, 840, 0, 0, "папка"},
    {"Command65", ControlKind::Button, "Frame1", 13560, 840, 0, 0, " сохранить"},
    {"Text11", ControlKind::TextBox, "Frame1", 2280, 4320, 2292, 645, "база"},
    {"Command37", ControlKind::Button, "Frame1", 4680, 4320, 0, 0, "..."},
    {"Command47", ControlKind::Button, "Frame1", -1, -1, 0, 0, "пуск"},
    {"Command48", ControlKind::Button, "Frame1", -1, -1, 0, 0, "стоп"},
    {"Command49", ControlKind::Button, "Frame1", -1, -1, 0, 0, "сброс"},
    {"Command52", ControlKind::Button, "Frame1", -1, -1, 0, 0, "авто стоп"},
    // recording and panel switches
    {"Command27", ControlKind::Button, "Frame1", -1, -1, 0, 0, "запись"},
    {"Command28", ControlKind::Button, "Frame1", -1, -1, 0, 0, "пауза"},
    {"Command29", ControlKind::Button, "Frame1", -1, -1, 0, 0, "стоп"},
    {"Command30", ControlKind::Button, "Frame1", -1, -1, 0, 0, "авто запись"},
    {"Text13", ControlKind::TextBox, "Frame1", -1, -1, 0, 0, "D:\\"},
    {"Command1", ControlKind::Button, "Frame1", -1, -1, 0, 0, "хранение аудио файлов"},
    {"Command95", ControlKind::Button, "Frame1", -1, -1, 0, 0, "управление приёмником"},
    {"Command96", ControlKind::Button, "Frame1", -1, -1, 0, 0, "сканирование диапазона"},
    // channel panel
    {"Picture7", ControlKind::PictureBox, "Frame3", -1, -1, 10695, 5775, ""},
    {"VScroll4", ControlKind::VScrollBar, "Frame3", -1, -1, 0, 0, ""},
    {"VScroll5", ControlKind::VScrollBar, "Frame3", -1, -1, 0, 0, ""},
    {"Text5", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, "метка"},
    {"Text21", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, "  "},
    {"Text22", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, ""},
    {"Text24", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, ""},
    {"Text25", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, "30"},
    {"Label3", ControlKind::Label, "Frame3", -1, -1, 0, 0, "мах. время неприрывной записи сек."},
    {"Text36", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, "коментарии"},
    {"Text37", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, ""},
    {"Label10", ControlKind::Label, "Frame3", -1, -1, 0, 0, "частота Мгц"},
    {"Check1", ControlKind::CheckBox, "Frame3", -1, -1, 0, 0, "записывать сигнал"},
    {"Command69", ControlKind::Button, "Frame3", -1, -1, 0, 0, "nfm"},
    {"Command74", ControlKind::Button, "Frame3", -1, -1, 0, 0, "sw"},
    {"Command75", ControlKind::Button, "Frame3", -1, -1, 0, 0, "3"},
    {"Command79", ControlKind::Button, "Frame3", -1, -1, 0, 0, "230"},
    {"Command80", ControlKind::Button, "Frame3", -1, -1, 0, 0, "добавить"},
    {"Command81", ControlKind::Button, "Frame3", -1, -1, 0, 0, "удалить"},
    {"Command82", ControlKind::Button, "Frame3", -1, -1, 0, 0, "очистить"},
    {"Command68", ControlKind::Button, "Frame3", -1, -1, 0, 0, "очистить"},
    {"Command92", ControlKind::Button, "Frame3", -1, -1, 0, 0, "редактировать"},
    {"Command93", ControlKind::Button, "Frame3", -1, -1, 0, 0, "сохранить"},
    {"Command94", ControlKind::Button, "Frame3", -1, -1, 0, 0, "по возрастающей"},
    {"Command91", ControlKind::Button, "Frame3", -1, -1, 0, 0, "сохранить базу"},
    {"Command85", ControlKind::Button, "Frame3", -1, -1, 0, 0, "загрузить базу"},
    {"Command86", ControlKind::Button, "Frame3", -1, -1, 0, 0, "пуск"},
    {"Command39", ControlKind::Button, "Frame3", -1, -1, 0, 0, "расширенное сканирование"},
    {"Command87", ControlKind::Button, "Frame3", -1, -1, 0, 0, "стоп"},
    {"Picture2", ControlKind::PictureBox, "Frame3", -1, -1, 6375, 855, ""},
    {"Text4", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, "D:\\"},
    {"Command97", ControlKind::Button, "Frame3", -1, -1, 0, 0, "хранение аудио файлов"},
    {"Text27", ControlKind::TextBox, "Frame3", -1, -1, 0, 0, ""},
    // recorder panel
    {"fraStatus", ControlKind::Frame, "Frame5", 10560, -1, 0, 0, nullptr},
    {"picPeak", ControlKind::PictureBox, "Frame5", 7560, -1, 3135, 690, ""},
    {"picPeakLeft", ControlKind::PictureBox, "picPeak", 0, 0, 0, 0, ""},
    {"picPeakRight", ControlKind::PictureBox, "picPeak", 1080, 0, 0, 0, ""},
    {"picDecibels", ControlKind::PictureBox, "Frame5", -1, 3000, 0, 0, ""},
    {"btnReset", ControlKind::Button, "Frame5", -1, 2280, 0, 0, nullptr},
    // start page
    {"fraRecSets", ControlKind::Frame, "Frame4", -1, -1, 0, 0, "аудио файл"},
    {"cmbFrequency", ControlKind::DropDownList, "fraRecSets", -1, -1, 0, 0, ""},
    {"cmbBits", ControlKind::DropDownList, "fraRecSets", -1, -1, 0, 0, ""},
    {"cmbOutMode", ControlKind::DropDownList, "fraRecSets", -1, -1, 0, 0, ""},
    {"txtFile", ControlKind::TextBox, "fraRecSets", -1, -1, 0, 0, "d:\\rec_%time%.wav"},
    {"btnHelp", ControlKind::Button, "fraRecSets", -1, -1, 0, 0, "?"},
    {"Label4", ControlKind::Label, "Frame4", -1, -1, 0, 0, "сканер Zorvan   V-7,0"},
};

// Compares each row twice: with the declaration in twips, and with the built widget in pixels. If
// both fail, the table has changed; if the widget alone fails, the factory has placed it
// differently from its declaration.
TEST_F(ControlTables, ControlsSitWhereTheStationPutsThemWithTheirDesignTexts) {
    auto& w = built();
    for (const auto& c : kPlaced) {
        SCOPED_TRACE(c.name);
        const ControlSpec* s = w.controls.declaration(c.name);
        // A missing declaration ends the whole test here, so the rows after it are not reported in
        // that run.
        ASSERT_NE(s, nullptr);
        QWidget* widget = w.controls.find(c.name);
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->parent, QString::fromUtf8(c.parent));
        // An empty parent string stands for the bare window itself, which has no entry in the
        // table. Comparing widget pointers shows that nesting was really built, as with
        // picPeakLeft inside picPeak inside Frame5.
        QWidget* expectedParent = *c.parent ? w.controls.find(c.parent) : w.root.get();
        EXPECT_EQ(widget->parentWidget(), expectedParent);
        if (c.left >= 0) {
            EXPECT_EQ(s->left, c.left);
            // x() and y() are relative to the parent widget, and so are the twips in the table:
            // picPeakRight at 1080 is measured from the left edge of picPeak, not of the window.
            EXPECT_EQ(widget->x(), twipsToPixels(c.left));
        }
        if (c.top >= 0) {
            EXPECT_EQ(s->top, c.top);
            EXPECT_EQ(widget->y(), twipsToPixels(c.top));
        }
        if (c.width > 0) {
            EXPECT_EQ(s->width, c.width);
            // The width is converted by itself, not as right edge minus left edge. With rounding
            // the two ways can differ by a pixel, so the factory has to convert sizes this way as
            // well.
            EXPECT_EQ(widget->width(), twipsToPixels(c.width));
        }
        if (c.height > 0) {
            EXPECT_EQ(s->height, c.height);
            EXPECT_EQ(widget->height(), twipsToPixels(c.height));
        }
        // controlText reads the shown text whatever the widget type, so buttons, labels, frames
        // and combo boxes share one check. For a combo box it is the design text, which need not
        // be one of the entries. The expected strings hold Cyrillic, hence fromUtf8.
        if (c.text) {
            EXPECT_EQ(controlText(widget), QString::fromUtf8(c.text));
        }
    }
}

// Also covers the places and sizes that the placement table leaves open with -1 or 0: whatever the
// layout chose for them must be positive in size and fit the parent.
TEST_F(ControlTables, ChildrenOfTheVisiblePanelsLieInsideTheirParent) {
    auto& w = built();
    for (const auto& s : allWindowControls()) {
        // Controls directly on the window have no declared parent to measure against, the children
        // of Frame5 follow the opposite rule tested next, and a CommonDialog is exempt from the
        // layout rules.
        if (s.parent.isEmpty() || s.parent == "Frame5" || s.kind == ControlKind::CommonDialog) continue;
        SCOPED_TRACE(s.name.toStdString());
        const ControlSpec* p = w.controls.declaration(s.parent);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(s.left, 0);
        EXPECT_GE(s.top, 0);
        // Touching the edge is allowed: VScroll6 at 18720 with width 252 ends at exactly 18972,
        // the width of Picture1.
        EXPECT_LE(s.left + s.width, p->width);
        EXPECT_LE(s.top + s.height, p->height);
        EXPECT_GT(s.width, 0);
        EXPECT_GT(s.height, 0);
    }
}

// Frame5 is 7416 by 1692 twips, and its children start beyond that: picPeak at left 7560, btnReset
// at top 2280. Qt clips child widgets to their parent, so these exist and can be found by name but
// are not seen. Enlarging the frame or moving a child inward would bring them into view.
TEST_F(ControlTables, RecorderPanelKeepsEveryChildOutsideItsOwnArea) {
    auto& w = built();
    const ControlSpec* frame = w.controls.declaration("Frame5");
    ASSERT_NE(frame, nullptr);
    // The children's places count from the frame's corner, so the area starts at 0, 0 and not at
    // the frame's own place of 840, 960.
    const QRect area(0, 0, frame->width, frame->height);
    int children = 0;
    for (const auto& s : allWindowControls()) {
        // Takes direct children alone. picPeakLeft and picPeakRight belong to picPeak and are held
        // to the inside rule of the test before.
        if (s.parent != "Frame5") continue;
        ++children;
        SCOPED_TRACE(s.name.toStdString());
        // A QRect of width 7416 covers 0 to 7415, so a child starting at exactly 7416 would count
        // as outside.
        EXPECT_FALSE(area.intersects(QRect(s.left, s.top, s.width, s.height)));
    }
    // Without this the test would pass with no children at all. The placement table names four:
    // fraStatus, picPeak, picDecibels and btnReset; more are allowed.
    EXPECT_GE(children, 4);
}

// Controls this layout places itself must not cover one another; the places
// the station fixes overlap in a few spots by design and are left out.
TEST_F(ControlTables, SiblingsDoNotOverlapExceptWhereTheirPlacesAreFixed) {
    // Two of the overlaps in numbers: VScroll1 runs from 240 to 5172 while Command38 starts at
    // 5160, and Picture6 spans the full 18972 of Picture1, so it meets VScroll6 in the lower right
    // corner. A listed name is left out on both sides of a pair, so its overlaps with other
    // siblings go unchecked too.
    const QSet<QString> fixedOverlaps = {"HScroll1", "Command64", "HScroll2", "Text9",
                                             "VScroll6", "Picture6", "VScroll1", "Command38"};
    const auto table = allWindowControls();
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& a = table[i];
        // Panels directly on the window share the same space on purpose: Frame3 starts at 1320,
        // 4080, inside the area of Frame1, which begins at 0, 3960.
        if (a.parent.isEmpty() || a.parent == "Frame5" || fixedOverlaps.contains(a.name)) continue;
        const QRect ra(a.left, a.top, a.width, a.height);
        // Starting after i takes each pair once and keeps a control from being compared with
        // itself, which would count as an overlap.
        for (size_t j = i + 1; j < table.size(); ++j) {
            const auto& b = table[j];
            // Places under different parents count from different corners, so comparing them would
            // mean nothing.
            if (b.parent != a.parent || fixedOverlaps.contains(b.name)) continue;
            // Neighbours that merely touch pass, since a QRect ends one unit before left plus
            // width. The message gives both names because no trace is set in these loops.
            EXPECT_FALSE(ra.intersects(QRect(b.left, b.top, b.width, b.height)))
                << a.name.toStdString() << " overlaps " << b.name.toStdString();
        }
    }
}

// Goes through all the built names rather than just the four expected ones. For a name not in the
// hash, value() gives an empty string, so a stray tag on another control fails.
TEST_F(ControlTables, OnlyThePortControlsCarryTags) {
    auto& w = built();
    const QHash<QString, QString> tagged = {
        {"txt(0)", "NO"}, {"txt(1)", "NO"}, {"BTNOpenCom", "NO"}, {"BTNCloseCom", "NC"}};
    for (const QString& name : w.controls.names()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(w.controls.tag(name), tagged.value(name));
        // The tag is kept in two places, in Controls and as a dynamic property of the widget, and
        // they must agree. A property that was not set reads as an empty string, which suits the
        // untagged controls.
        EXPECT_EQ(w.controls.find(name)->property("tag").toString(), tagged.value(name));
    }
}

// isEnabled() is also false when a parent is disabled, so the true cases show that the frames
// around those controls are enabled too. BTNCloseCom being disabled is what the first half of the
// Escape test relies on.
TEST_F(ControlTables, DesignEnabledStates) {
    auto& w = built();
    const struct {
        const char* name;
        bool enabled;
    } cases[] = {
        {"BTNCloseCom", false}, {"Command27", false}, {"Command30", false}, {"BTNOpenCom", true},
        {"txt(0)", true},       {"Command1", true},   {"Command28", true},  {"Command95", true},
        {"Command96", true},    {"Command47", true},  {"Command97", true},  {"cmbOutMode", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.controls.find(c.name)->isEnabled(), c.enabled);
    }
}

// In Qt's default appearance a vertical bar has its minimum at the top. A bar from -255 to 0 with
// value 0 therefore starts at its lower end and goes negative as it moves up, while VScroll4 and
// VScroll5, from 0 to 255, start at the upper end.
TEST_F(ControlTables, ScrollBarsHaveTheirRangesAndStartValues) {
    auto& w = built();
    const struct {
        const char* name;
        Qt::Orientation orientation;
        int min, max, value;
    } cases[] = {
        {"VScroll1", Qt::Vertical, -255, 0, 0},  {"VScroll2", Qt::Vertical, -255, 0, 0},
        {"VScroll3", Qt::Vertical, -255, 0, 0},  {"VScroll7", Qt::Vertical, -255, 0, 0},
        {"VScroll4", Qt::Vertical, 0, 255, 0},   {"VScroll5", Qt::Vertical, 0, 255, 0},
        {"VScroll6", Qt::Vertical, -100, 100, 0}, {"HScroll1", Qt::Horizontal, 0, 32767, 0},
        {"HScroll2", Qt::Horizontal, 0, 32767, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bar = w.controls.get<QScrollBar>(c.name);
        EXPECT_EQ(bar->orientation(), c.orientation);
        EXPECT_EQ(bar->minimum(), c.min);
        EXPECT_EQ(bar->maximum(), c.max);
        // Qt keeps the value within the range, so a range that left out 0 would shift the start
        // value as well.
        EXPECT_EQ(bar->value(), c.value);
    }
    // Qt's own default page step is 10, so 15 shows that the table's value reached the bar.
    EXPECT_EQ(w.controls.get<QScrollBar>("VScroll6")->pageStep(), 15);
}

// Entries are compared whole and in order, blanks included: "10 сек " ends in a space and " 1 мин"
// begins with one. Trimming or tidying a string in the table fails here.
TEST_F(ControlTables, ListsHoldTheirEntriesWithBlanksKept) {
    auto& w = built();
    auto items = [&](const char* name) {
        auto* c = w.controls.get<QComboBox>(name);
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    };
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(items("cmbFrequency"), (QStringList{"48000", "44100", "22050", "11025", "8000"}));
    EXPECT_EQ(items("cmbBits"), (QStringList{"16", "8"}));
    EXPECT_EQ(items("cmbOutMode"), (QStringList{"Wave", "MP3"}));
    EXPECT_EQ(items("Combo3"),
              (QStringList{"0 cek", "10 сек ", "30 сек", " 1 мин", "3 мин", "10 мин", "стоп"}));
    const QStringList combo1 = items("Combo1");
    // Guards first() and last(), which need a list that isn't empty. Of the 11 entries the two
    // ends are compared in full; those between are covered by the count alone.
    ASSERT_EQ(combo1.size(), 11);
    EXPECT_EQ(combo1.first(), "  WFM                 230");
    EXPECT_EQ(combo1.last(), "  SW                    6");
    // The design texts match no entry, so choosing nothing changes nothing.
    EXPECT_FALSE(combo1.contains(controlText(w.controls.find("Combo1"))));
    // The design text "0 сек" and the first entry "0 cek" look alike but are spelled with
    // different letters. Giving both the same spelling would make the text match an entry and fail
    // this check.
    EXPECT_FALSE(items("Combo3").contains(controlText(w.controls.find("Combo3"))));
    // The recorder lists wait for start-up to pick their entries.
    EXPECT_EQ(w.controls.get<QComboBox>("cmbBits")->currentIndex(), -1);

    // The order counts, not just the texts: index 0 is manual control and index 1 is channel
    // scanning.
    auto* tabs = w.controls.get<TabStrip>("TabStrip1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "ручное управление приёмником");
    EXPECT_EQ(tabs->tabText(1), "сканирование каналов");
}

// The colours are written with red in the high byte: 0x804000 is red 0x80, green 0x40, blue 0, and
// 0x400000 is a dark red.
TEST_F(ControlTables, ColoursAndScales) {
    auto& w = built();
    const struct {
        const char* name;
        QRgb back;
    } pictures[] = {
        {"Picture3", 0x400000}, {"Picture8", 0x400000}, {"Picture5", 0x804000}, {"Picture7", 0x804000},
        {"Picture9", 0x804000}, {"Picture2", 0x804000}, {"Picture1", 0xFFFFFF}, {"Picture6", 0xFFFFFF},
        {"Picture11", 0xFFFFFF},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        // rgb() carries the alpha in its top byte, so an opaque 0x804000 comes back as 0xFF804000;
        // the mask removes it before comparing.
        EXPECT_EQ(w.controls.get<PictureBox>(p.name)->backColor().rgb() & 0xFFFFFF, p.back);
    }
    EXPECT_EQ(w.controls.get<CircleShape>("Pic")->fillColor(), QColor(0xFF, 0xFF, 0x00));
    auto* record = w.controls.get<QPushButton>("Command27");
    // Command27 starts disabled, and a disabled widget's palette answers from the Disabled group.
    // The red must therefore be set for that group as well, not just for the active one.
    EXPECT_EQ(record->palette().color(QPalette::Button), QColor(0xFF, 0, 0));
    // The scale equals the declared width of picPeak, 3135 twips, so one scale unit across it is
    // one twip. If either number changes alone, that no longer holds.
    EXPECT_EQ(w.controls.declaration("picPeak")->scaleWidth, 3135);
}

// Esc clicks "Close Port" while it can be used, and does nothing while it is disabled.
TEST_F(ControlTables, EscapeClicksTheCancelButtonOnlyWhileEnabled) {
    QWidget root;
    Controls controls;
    root.resize(twipsToPixels(18972), twipsToPixels(10215));
    // The widgets become children of root, which lives on the stack and deletes them when the test
    // ends.
    buildControls(&root, allWindowControls(), controls);
    root.show();
    root.activateWindow();
    // Activation arrives from the window system some time after the request, and Qt matches
    // shortcuts in the active window. Without the wait, a missing click could come from timing
    // rather than from the button's state.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    auto* close = controls.get<QPushButton>("BTNCloseCom");
    QSignalSpy clicks(close, &QPushButton::clicked);

    // The key goes to the window, not to the button, so a click shows that the window passes Esc
    // on to it.
    QTest::keyClick(&root, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 0);

    // This is the one change between the two key presses, so the difference in clicks comes from
    // the enabled state.
    close->setEnabled(true);
    QTest::keyClick(&root, Qt::Key_Escape);
    // The spy counts from its creation, so 1 means none from the first press and one from the
    // second. It also rules out a double click from handling both the press and the release of the
    // key.
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace zorvan::test
