/*
 * Builds a window's widgets from a table of declarations and gives one way to read or set a
 * control's text whatever its widget class. buildControls takes the rows in order: create() makes
 * the widget, then place, colours, font and state are applied, and the result is registered in
 * Controls, where later rows find their parent by name. A frame must therefore come before its
 * children in the table. An unknown parent or a repeated name ends the build with
 * std::logic_error.
 */
#include "platform/controls.h"

#include "platform/picture_box.h"
#include "platform/twips.h"
#include "platform/widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>

namespace zorvan {

// The name is checked before anything is stored, so a throw leaves the registry as it was.
void Controls::add(const QString& name, QWidget* w, const ControlSpec& decl) {
    if (widgets_.contains(name)) throw std::logic_error("control declared twice: " + name.toStdString());
    widgets_.insert(name, w);
    declarations_.insert(name, decl);
    order_ << name;
}

QString Controls::tag(const QString& name) const {
    auto it = declarations_.find(name);
    return it == declarations_.end() ? QString() : it->tag;
}

// Null tells an undeclared control from one without a tag, which tag() cannot do.
const ControlSpec* Controls::declaration(const QString& name) const {
    auto it = declarations_.find(name);
    return it == declarations_.end() ? nullptr : &*it;
}

namespace {

// Splits 0xRRGGBB: 0xFF8000 gives 255, 128, 0. The top byte is ignored, so the "default" value
// 0xFFFFFFFF would come out white and callers must test for it first.
QColor rgb(unsigned v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

void applyColors(QWidget* w, const ControlSpec& s) {
    if (s.backColor == 0xFFFFFFFF && s.foreColor == 0xFFFFFFFF) return;
    QPalette pal = w->palette();
    // Which palette role paints the background depends on the widget: Base for text fields, Button
    // for buttons, Window for plain ones. Setting all three lets one function serve them all.
    if (s.backColor != 0xFFFFFFFF) {
        pal.setColor(QPalette::Window, rgb(s.backColor));
        pal.setColor(QPalette::Button, rgb(s.backColor));
        pal.setColor(QPalette::Base, rgb(s.backColor));
        w->setAutoFillBackground(true);
    }
    if (s.foreColor != 0xFFFFFFFF) {
        pal.setColor(QPalette::WindowText, rgb(s.foreColor));
        pal.setColor(QPalette::ButtonText, rgb(s.foreColor));
        pal.setColor(QPalette::Text, rgb(s.foreColor));
    }
    w->setPalette(pal);
}

// Makes the widget and sets what is particular to its kind; the settings shared by the kinds
// follow in buildControls. The parent owns the result.
QWidget* create(const ControlSpec& s, QWidget* parent) {
    switch (s.kind) {
    case ControlKind::Frame: {
        if (s.text.isEmpty()) {
            auto* f = new QWidget(parent);
            f->setAutoFillBackground(true);
            return f;
        }
        return new QGroupBox(s.text, parent);
    }
    case ControlKind::PictureBox: {
        auto* p = new PictureBox(parent);
        if (s.backColor != 0xFFFFFFFF) p->setBackColor(rgb(s.backColor));
        if (s.foreColor != 0xFFFFFFFF) p->setForeColor(rgb(s.foreColor));
        if (s.scaleWidth > 0) p->setScaleWidth(s.scaleWidth);
        return p;
    }
    case ControlKind::Button: {
        auto* b = new CaptionButton(s.text, parent);
        // In a dialog, an auto-default button would answer the Enter key.
        b->setAutoDefault(false);
        return b;
    }
    case ControlKind::TextBox: {
        auto* e = new QLineEdit(s.text, parent);
        e->setCursorPosition(0); // a long text shows its beginning
        return e;
    }
    case ControlKind::MultiLineTextBox: {
        auto* t = new QPlainTextEdit(s.text, parent);
        return t;
    }
    case ControlKind::ComboBox:
    case ControlKind::DropDownList: {
        auto* c = new QComboBox(parent);
        c->setEditable(s.kind == ControlKind::ComboBox);
        c->addItems(s.items);
        // Adding items to an empty box selects the first one; -1 takes that back, so no choice
        // shows unless the row declares a text.
        c->setCurrentIndex(-1);
        // An editable box accepts any text. A drop-down list takes the text only if it matches one
        // of its items, and otherwise stays without a choice.
        if (c->isEditable()) {
            c->setEditText(s.text);
            c->lineEdit()->setCursorPosition(0);
        }
        else if (!s.text.isEmpty()) c->setCurrentText(s.text);
        return c;
    }
    case ControlKind::VScrollBar:
    case ControlKind::HScrollBar: {
        auto* b = new QScrollBar(s.kind == ControlKind::VScrollBar ? Qt::Vertical : Qt::Horizontal, parent);
        // The range comes first because setValue clamps to it: under Qt's default of 0 to 99, a
        // value of 500 would become 99.
        b->setRange(s.min, s.max);
        b->setValue(s.value);
        if (s.largeChange > 0) b->setPageStep(s.largeChange);
        // One change per arrow or track click, key or wheel step, and one when a
        // dragged thumb is let go: never one per position during the drag.
        b->setTracking(false);
        return b;
    }
    case ControlKind::CheckBox: return new QCheckBox(s.text, parent);
    case ControlKind::Label: {
        auto* l = new QLabel(s.text, parent);
        l->setWordWrap(true);
        if (s.border) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    }
    case ControlKind::Circle: {
        auto* c = new CircleShape(parent);
        if (s.backColor != 0xFFFFFFFF) c->setFillColor(rgb(s.backColor));
        return c;
    }
    case ControlKind::TabStrip: {
        auto* t = new TabStrip(parent);
        for (const auto& cap : s.items) t->addTab(cap);
        return t;
    }
    case ControlKind::ListBox: {
        auto* l = new QListWidget(parent);
        l->addItems(s.items);
        return l;
    }
    case ControlKind::CommonDialog: {
        // Stays hidden whatever the row's `visible` says, since buildControls skips setVisible for
        // this kind.
        auto* w = new QWidget(parent);
        w->hide();
        return w;
    }
    }
    return new QWidget(parent);
}

Qt::Alignment alignmentOf(TextAlign a) {
    switch (a) {
    case TextAlign::Left: return Qt::AlignLeft;
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Default: break;
    }
    return {};
}

// The controls' own text size: the panels are laid out for a small dialog font.
constexpr double kControlPoints = 8;

void applyTextStyle(QWidget* w, const ControlSpec& s) {
    // Picture boxes are left out, so fontPoints and bold in their rows have no effect.
    if (s.kind != ControlKind::PictureBox) {
        QFont f = w->font();
        f.setPointSizeF(s.fontPoints > 0 ? s.fontPoints : kControlPoints);
        f.setBold(s.bold);
        w->setFont(f);
    }
    if (s.align == TextAlign::Default) return;
    const Qt::Alignment h = alignmentOf(s.align);
    // setAlignment replaces the vertical part too, so centring is added back for labels and line
    // edits.
    if (auto* l = qobject_cast<QLabel*>(w)) l->setAlignment(h | Qt::AlignVCenter);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setAlignment(h | Qt::AlignVCenter);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setAlignment(h);
}

// Esc clicks the cancel button, but only while it can be used.
void makeCancelButton(QWidget* root, QAbstractButton* b) {
    // The shortcut covers the whole window, so a table should name one cancel button: with two, Qt
    // finds Esc ambiguous and activates neither.
    auto* sc = new QShortcut(QKeySequence(Qt::Key_Escape), root);
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, b, [b] {
        // isVisibleTo also turns false when a frame around the button is hidden.
        if (b->isEnabled() && b->isVisibleTo(b->window())) b->click();
    });
}

} // namespace

void buildControls(QWidget* root, const ControlTable& table, Controls& controls) {
    for (const auto& s : table) {
        QWidget* parent = s.parent.isEmpty() ? root : controls.find(s.parent);
        if (!parent)
            throw std::logic_error("parent declared after child or missing: " + s.parent.toStdString() + " for " +
                                   s.name.toStdString());
        QWidget* w = create(s, parent);
        w->setObjectName(s.name);
        w->setProperty("tag", s.tag);
        if (auto* p = qobject_cast<PictureBox*>(w)) {
            // A picture box takes its geometry in twips rather than converted pixels. It is
            // cleared only after its size and colours are set.
            p->setGeometryTwips(s.left, s.top, s.width, s.height);
            p->clear();
        } else {
            w->setGeometry(twipsToPixels(s.left), twipsToPixels(s.top), twipsToPixels(s.width),
                           twipsToPixels(s.height));
            // A circle already got its fill colour in create().
            if (s.kind != ControlKind::PictureBox && s.kind != ControlKind::Circle) applyColors(w, s);
        }
        applyTextStyle(w, s);
        if (s.cancelButton)
            if (auto* b = qobject_cast<QAbstractButton*>(w)) makeCancelButton(root, b);
        w->setEnabled(s.enabled);
        if (s.kind != ControlKind::CommonDialog) w->setVisible(s.visible);
        controls.add(s.name, w, s);
    }
    // Earlier rows lie above later siblings: raise in reverse table order.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (QWidget* w = controls.find(it->name)) w->raise();
}

// Null and widgets without a single text, such as list boxes, give an empty string.
QString controlText(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

void setControlText(QWidget* w, const QString& text) {
    // Ticks set their texts over and over: the same text again would only
    // repaint the box and drop the operator's cursor and selection in it.
    if (!w || controlText(w) == text) return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // For a drop-down list, a text that is not among the items changes nothing and the old
        // choice stays.
        if (c->isEditable()) c->setEditText(text);
        else c->setCurrentText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
}

} // namespace zorvan
