/*
 * Prepares a PulseAudio server by running `pactl`, so that sound played into a named sink can be
 * captured from the default source. `prepare` looks at what exists, loads just the missing modules
 * and records each change it makes. `undo` works from those records, so things that were already
 * there stay, and a `prepare` that fails halfway can still be rolled back.
 */
#include "rxsim/sound_server_setup.h"

#include <QProcess>
#include <QRegularExpression>

namespace zorvan::rxsim {

namespace {

// `started` tells a `pactl` that could not be launched from one that ran and reported failure;
// `prepare` gives a different message for each.
struct PactlResult {
    bool started = false;
    bool ok = false;
    QString out, err;
};

// Runs synchronously: the caller is blocked for up to ten seconds for the launch and again for the
// finish.
PactlResult pactl(const QStringList& args) {
    PactlResult r;
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    r.started = p.waitForStarted(10000);
    if (!r.started) return r;
    p.waitForFinished(10000);
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return r;
}

// The names (second column) of `pactl list short sinks|sources`.
QStringList shortNames(const QString& what) {
    // The columns are tab-separated: "3", "sim", "module-null-sink.c" gives "sim". Lines without a
    // tab are skipped, so empty output gives an empty list and the name counts as missing.
    QStringList names;
    for (const QString& line : pactl({QStringLiteral("list"), QStringLiteral("short"), what}).out.split('\n'))
        if (const QStringList f = line.split('\t'); f.size() > 1) names << f[1];
    return names;
}

// Takes the text after the 16-character label; empty when `pactl info` has no such line.
QString defaultSource() {
    for (const QString& line : pactl({QStringLiteral("info")}).out.split('\n'))
        if (line.startsWith(QStringLiteral("Default Source: "))) return line.mid(16).trimmed();
    return {};
}

QString byHand(const QString& sink) {
    return QStringLiteral("; by hand: pactl load-module module-null-sink sink_name=%1 && "
                          "pactl load-module module-remap-source master=%1.monitor source_name=%2 && "
                          "pactl set-default-source %2")
        .arg(sink, SoundServerSetup::sourceFor(sink));
}

} // namespace

bool SoundServerSetup::prepare(const QString& sink, const std::function<void(const QString&)>& say,
                               QString& error) {
    // The name goes into module arguments: nothing in it may add an argument.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!plainName.match(sink).hasMatch()) {
        error = QStringLiteral("sink name \"") + sink +
                QStringLiteral("\": use letters, digits, '_', '-' and '.'");
        return false;
    }
    // Asked before anything is made, to separate a missing program from a server that does not
    // answer.
    const PactlResult info = pactl({QStringLiteral("info")});
    if (!info.started) {
        error = QStringLiteral("cannot check sink ") + sink +
                QStringLiteral(": pactl is not installed (Debian package pulseaudio-utils)") + byHand(sink);
        return false;
    }
    if (!info.ok) {
        error = QStringLiteral("no PulseAudio server answers (") + info.err +
                QStringLiteral("); start one with: pulseaudio --start");
        return false;
    }
    const QString source = sourceFor(sink);
    const auto load = [&](const QStringList& moduleArgs, const QString& what) {
        const PactlResult r = pactl(QStringList{QStringLiteral("load-module")} + moduleArgs);
        if (!r.ok) {
            error = QStringLiteral("the sound server did not make ") + what + QStringLiteral(" (") + r.err +
                    QStringLiteral(")") + byHand(sink);
            return false;
        }
        // `load-module` prints the new module's index, which `unload-module` takes later.
        modules_ << r.out;
        say(QStringLiteral("made ") + what);
        return true;
    };
    // The sink comes first, since the source made next has the sink's monitor as its master. For
    // sink "sim" that is "sim.monitor", and the source is "simin".
    if (!shortNames(QStringLiteral("sinks")).contains(sink) &&
        !load({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + sink},
              QStringLiteral("sink ") + sink))
        return false;
    if (!shortNames(QStringLiteral("sources")).contains(source) &&
        !load({QStringLiteral("module-remap-source"),
               QStringLiteral("master=") + sink + QStringLiteral(".monitor"),
               QStringLiteral("source_name=") + source},
              QStringLiteral("source ") + source + QStringLiteral(" recording sink ") + sink))
        return false;
    const QString previous = defaultSource();
    // When the source is already the default, nothing is recorded and `undo` leaves the default
    // alone.
    if (previous != source) {
        if (!pactl({QStringLiteral("set-default-source"), source}).ok) {
            error = QStringLiteral("the sound server did not take ") + source +
                    QStringLiteral(" as its default source") + byHand(sink);
            return false;
        }
        // Recorded after the switch succeeded. "@none" marks a change with no earlier default to
        // return to, and `undo` then skips the restore.
        previousDefaultSource_ = previous.isEmpty() ? QStringLiteral("@none") : previous;
        say(QStringLiteral("default source ") + source);
    }
    return true;
}

// The records are emptied along the way, so a second call, such as the destructor's, does nothing.
void SoundServerSetup::undo() {
    if (!previousDefaultSource_.isEmpty() && previousDefaultSource_ != QStringLiteral("@none"))
        pactl({QStringLiteral("set-default-source"), previousDefaultSource_});
    previousDefaultSource_.clear();
    // Newest first: the source is unloaded before the sink it records.
    while (!modules_.isEmpty())
        pactl({QStringLiteral("unload-module"), modules_.takeLast()});
}

} // namespace zorvan::rxsim
