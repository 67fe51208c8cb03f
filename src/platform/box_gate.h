#pragma once

#include "platform/dialogs.h"

#include <QStringList>

namespace zorvan {

// Stands between the station and its dialogs. While a piece of work nobody
// sits at runs (a network client's command), no box opens: a box's event loop
// would run the station's timers and other clients' commands inside that
// command, and its client would get no answer until someone pressed OK. The
// texts are held for that work to report its own way; pickers answer as
// cancelled. Otherwise everything goes to the dialogs behind it.
class BoxGate : public Dialogs {
public:
    explicit BoxGate(Dialogs* inner) : inner_(inner) {}

    // While one lives, no box opens; what would have been shown is in `held`.
    class Closed {
    public:
        explicit Closed(BoxGate& gate);
        ~Closed();
        Closed(const Closed&) = delete;
        Closed& operator=(const Closed&) = delete;
        QStringList held;

    private:
        BoxGate& gate_;
        Closed* outer_;
    };

    void message(const QString& text, MessageIcon icon, const QString& title) override;
    QString pickFolder(const QString& title) override;
    QString chooseFile(const QString& title, const QString& folder, const QString& filter) override;
    bool openFolder(const QString& path) override;
    FileChoice chooseTypedFile(const QString& title, const QString& folder, const QString& types,
                               bool forWriting) override;

private:
    // True (and the text held) when the gate is closed.
    bool hold(const QString& text);

    Dialogs* inner_;
    Closed* closed_ = nullptr;
};

} // namespace zorvan
