#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zorvan::rxsim {

// What the simulator needs on the PulseAudio server for the station to hear
// it: a sink to play into and a source that records that sink, as the default
// source (Qt lists no monitor sources, so a remapped source stands in for the
// sink's monitor). What is missing is made, with pactl, and removed again by
// `undo` (the default source goes back to what it was).
class SoundServerSetup {
  public:
    ~SoundServerSetup() { undo(); }

    // The source that records `sink`: "<sink>in".
    static QString sourceFor(const QString& sink) { return sink + QStringLiteral("in"); }

    // Makes sure of the sink, its source and the default source. Each thing
    // made is reported through `say`. False with `error` (one line: why, and
    // how to do it by hand) when it cannot.
    bool prepare(const QString& sink, const std::function<void(const QString&)>& say, QString& error);
    // Puts the server back as it was before `prepare`.
    void undo();

  private:
    QStringList modules_;           // indices of the modules loaded, in order
    QString previousDefaultSource_; // empty: the default source was left alone
};

} // namespace zorvan::rxsim
