/*
 * Each dialog call first offers its text to hold(): while a Closed lives the text is kept and an
 * empty or false answer returned, otherwise the call goes to the inner dialogs, if there are any.
 */
#include "platform/box_gate.h"

namespace zorvan {

// Gates nest through outer_, so they must be destroyed in reverse order of creation.
BoxGate::Closed::Closed(BoxGate& gate) : gate_(gate), outer_(gate.closed_) { gate_.closed_ = this; }

BoxGate::Closed::~Closed() {
    gate_.closed_ = outer_;
    // Without an outer gate the texts vanish here, so `held` must be read earlier.
    if (outer_) outer_->held << held;
}

bool BoxGate::hold(const QString& text) {
    if (!closed_) return false;
    closed_->held << text;
    return true;
}

void BoxGate::message(const QString& text, MessageIcon icon, const QString& title) {
    if (!hold(text) && inner_) inner_->message(text, icon, title);
}

QString BoxGate::pickFolder(const QString& title) {
    return hold(title) || !inner_ ? QString() : inner_->pickFolder(title);
}

QString BoxGate::chooseFile(const QString& title, const QString& folder, const QString& filter) {
    return hold(title) || !inner_ ? QString() : inner_->chooseFile(title, folder, filter);
}

bool BoxGate::openFolder(const QString& path) { return !hold(path) && inner_ && inner_->openFolder(path); }

FileChoice BoxGate::chooseTypedFile(const QString& title, const QString& folder, const QString& types,
                                    bool forWriting) {
    return hold(title) || !inner_ ? FileChoice{} : inner_->chooseTypedFile(title, folder, types, forWriting);
}

} // namespace zorvan
