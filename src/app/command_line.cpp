/*
 * Keeps one table of the command line's options and derives the help text, the splitting of
 * "--name=value" and the check for unknown options from it, so that the three can't disagree. The
 * functions share no state beyond that constant table, and each takes the argument list as it is
 * given. Splitting has to come before checking, because the check compares whole arguments with
 * the names: "--port=X" is unknown to it, "--port" followed by "X" is not.
 */
#include "app/command_line.h"

#include <QLatin1String>
#include <iterator>

namespace zorvan {

// The middle field is more than help text: where it is set, splitOptionValues splits at the equals
// sign and checkOptions steps over the following argument. The short form -h has no entry;
// earlyAction answers it.
const OptionHelp kOptionHelp[] = {
    {"--demo", nullptr,
     "Start with the simulated receiver in place of the serial port and the sound card. The port box shows "
     "\"SIM:\"."},
    {"--demo-delay", "MS",
     "With --demo: the simulated receiver's delay from a retune to its sound, in milliseconds (default 8)."},
    {"--rigctl-port", "N",
     "Let other programs tune the station with Hamlib's rigctld network protocol on TCP port N (0: off). Wins "
     "over the key \"rigctl port\" of the settings file."},
    {"--rigctl-address", "A",
     "Listen for rigctl clients on the IP address A instead of 127.0.0.1. Wins over the key \"rigctl address\". "
     "Everyone who can reach A can tune the receiver; the protocol has no password."},
    {"--measure-delay", "MHZ",
     "Measure the receiver's delay from a tune command to its sound on a steady station at MHZ megahertz, print "
     "it and exit; no window is shown."},
    {"--port", "DEV",
     "With --measure-delay: the serial port of the receiver (default: the key \"Port\" of the settings file)."},
    {"--mode", "NAME",
     "With --measure-delay: NFM, WFM, AM, USB, LSB or CW, each with its usual filter (default NFM)."},
    {"--off", "MHZ",
     "With --measure-delay: a quiet frequency to tune between the rounds (default: ten filter widths above "
     "the station)."},
    {"--store", nullptr,
     "With --measure-delay: keep the result as the keys \"Receiver Delay\" and \"Receiver Delay Spread\" of the "
     "settings file."},
    {"--list-ports", nullptr,
     "Print the serial ports of this machine with their stable names under /dev/serial/by-id, the group each "
     "belongs to, and whether you may open it; then exit."},
    {"--version", nullptr, "Print the program's name and version and exit."},
    {"--help", nullptr, "Print this list of options and exit (also -h)."},
};
// Counted here because std::size needs the complete array, and the header declares it without a
// length.
const int kOptionCount = int(std::size(kOptionHelp));

namespace {

// Compares the whole name, case included, and gives a pointer into the static table, or nullptr
// for a name that isn't there.
const OptionHelp* optionNamed(const QString& name) {
    for (const OptionHelp& o : kOptionHelp)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

// Breaks `text` into lines of at most `width` characters, each led by `indent`.
QString wrapped(const QString& text, int width, const QString& indent) {
    // The indent is not counted in the width: 72 characters behind six spaces fill 78 columns. A
    // word longer than the width gets a line of its own and is not broken.
    QString out;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With width 72, a line of 69 characters still takes a
        // word of two (69 + 1 + 2 = 72), one of 70 does not.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            out += indent + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The loop writes a line when the next word overflows it, so the last one is still pending
    // here.
    if (!line.isEmpty()) out += indent + line + QLatin1Char('\n');
    return out;
}

} // namespace

QString versionText() {
    return QStringLiteral("zorvan %1").arg(QLatin1String(ZORVAN_VERSION));
}

QString helpText() {
    QString out = QStringLiteral("Usage: zorvan [OPTION...]\n") +
                  wrapped(QStringLiteral("A control station for a wide-band radio receiver on a serial port, with "
                                         "a recorder of its sound."),
                          78, QString()) +
                  QLatin1Char('\n');
    for (const OptionHelp& o : kOptionHelp) {
        out += QStringLiteral("  ") + QLatin1String(o.name);
        if (o.value) out += QLatin1Char(' ') + QLatin1String(o.value);
        out += QLatin1Char('\n') + wrapped(QLatin1String(o.text), 72, QStringLiteral("      "));
    }
    out += QLatin1Char('\n') +
           wrapped(QStringLiteral("An option's value may also follow an equals sign (--rigctl-port=4532). Qt's own "
                                  "options, such as -platform offscreen, are taken as well."),
                   78, QString()) +
           QStringLiteral("Settings: ~/.config/zorvan/melvora.ini. See zorvan(1).\n");
    return out;
}

// Help and version are looked for first, and whichever stands earlier wins. The port list has its
// turn when neither is present, so "--list-ports --help" prints the help.
EarlyAction earlyAction(const QStringList& args) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help") || args[i] == QLatin1String("-h")) return EarlyAction::Help;
        if (args[i] == QLatin1String("--version")) return EarlyAction::Version;
    }
    if (args.contains(QStringLiteral("--list-ports"))) return EarlyAction::ListPorts;
    return EarlyAction::None;
}

QStringList splitOptionValues(const QStringList& args) {
    QStringList out;
    for (const QString& a : args) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        // Without the test of eq, an argument with no equals sign would reach left(-1), which
        // returns the whole string, and "--port" would be put out twice.
        const OptionHelp* o = a.startsWith(QLatin1String("--")) && eq > 0 ? optionNamed(a.left(eq)) : nullptr;
        // The cut is at the first equals sign: "--port=a=b" becomes "--port" and "a=b". A switch
        // written as "--demo=1" stays whole, and checkOptions then reports it as unknown.
        if (o && o->value)
            out << a.left(eq) << a.mid(eq + 1);
        else
            out << a;
    }
    return out;
}

bool checkOptions(const QStringList& args, QString& why) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const OptionHelp* o = optionNamed(args[i]);
        if (!o) {
            why = QStringLiteral("zorvan: unknown option \"%1\"; zorvan --help lists the options").arg(args[i]);
            return false;
        }
        if (!o->value) continue;
        // Moves on to the value, so the loop doesn't look it up as an option. What the value
        // contains is left to whoever reads it.
        if (++i >= args.size()) {
            why = QStringLiteral("zorvan: %1 needs a value (%2)").arg(QLatin1String(o->name), QLatin1String(o->value));
            return false;
        }
    }
    return true;
}

} // namespace zorvan
