#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zorvan {

// The kinds of control a panel table may declare.
enum class ControlKind {
    Frame,        // container, optional caption (group box when it has one)
    PictureBox,   // twips drawing surface
    Button,
    TextBox,      // single-line text box
    MultiLineTextBox,
    ComboBox,     // editable combo box; `items` are its list entries
    DropDownList, // combo box whose text cannot be typed
    VScrollBar,   // vertical scroll bar, min at the top
    HScrollBar,
    CheckBox,
    Label,
    Circle,       // filled circle shape without border
    TabStrip,     // the two-tab strip; `items` are the tab captions
    ListBox,
    CommonDialog, // not a widget on screen: a placeholder name for the dialog service
};

// Horizontal placement of a control's text; Default keeps the kind's own.
enum class TextAlign { Default, Left, Center, Right };

// One control of a panel, as declared in the window's control tables.
struct ControlSpec {
    QString name;       // the control's name, also the widget's objectName
    ControlKind kind;
    QString parent;     // name of the containing frame; empty for the window itself
    int left = 0;       // twips, relative to the parent
    int top = 0;
    int width = 0;
    int height = 0;
    QString text;       // caption or initial text
    bool enabled = true;
    bool visible = true;
    QString tag;        // tag used by the tag switch of the port controls
    QStringList items;  // list entries (combo boxes, list boxes, tab captions)
    int min = 0;        // scroll bars: range and initial value
    int max = 0;
    int value = 0;
    unsigned backColor = 0xFFFFFFFF; // RGB; 0xFFFFFFFF = the kind's default
    unsigned foreColor = 0xFFFFFFFF;
    int scaleWidth = 0; // picture boxes: width of the user scale in twips, 0 = own width
    int largeChange = 0; // scroll bars: page step, 0 = the toolkit's default
    TextAlign align = TextAlign::Default;
    double fontPoints = 0; // 0 = the window's font size
    bool bold = false;
    bool border = false;       // labels: a sunken single-line border
    bool cancelButton = false; // buttons: Esc clicks it while it is enabled
};

using ControlTable = std::vector<ControlSpec>;

} // namespace zorvan
