#pragma once

#include "platform/control_declaration.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <stdexcept>

namespace zorvan {

class PictureBox;

// Every control of the window by its name. Logic looks its controls up once,
// when it is constructed; a missing name is a programming error and throws.
class Controls {
public:
    void add(const QString& name, QWidget* w, const ControlSpec& decl);

    QWidget* find(const QString& name) const { return widgets_.value(name, nullptr); }
    bool contains(const QString& name) const { return widgets_.contains(name); }

    template <class T> T* get(const QString& name) const {
        auto* t = qobject_cast<T*>(find(name));
        if (!t) throw std::logic_error("no control of that kind: " + name.toStdString());
        return t;
    }

    // The declared tag of a control ("" when it has none); the widget's
    // "tag" property holds the same text.
    QString tag(const QString& name) const;
    const ControlSpec* declaration(const QString& name) const;
    QStringList names() const { return order_; }

private:
    QHash<QString, QWidget*> widgets_;
    QHash<QString, ControlSpec> declarations_;
    QStringList order_;
};

// Creates the widgets of a table under `root` (a table row whose parent is
// empty goes straight into `root`), places them in twips and registers them.
// Rows are created in table order; a row's parent must come before it. Rows
// earlier in the table lie above later siblings.
void buildControls(QWidget* root, const ControlTable& table, Controls& controls);

// Text of a text-bearing control (text box, combo box, label, button, check box).
QString controlText(QWidget* w);
// Sets it only when it differs from what the control shows.
void setControlText(QWidget* w, const QString& text);

} // namespace zorvan
