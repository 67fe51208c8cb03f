#pragma once

#include <QString>
#include <QStringList>

namespace zorvan {

// One option of the command line, as `zorvan --help` and the manual page
// zorvan(1) describe it (the page uses the same sentences).
struct OptionHelp {
    const char* name;  // "--demo"
    const char* value; // "MS", or nullptr for a switch
    const char* text;
};

// Every option the program takes, in the order of the manual page.
extern const OptionHelp kOptionHelp[];
extern const int kOptionCount;

// "zorvan 2.2"
QString versionText();
// The usage line and one entry per option.
QString helpText();

// What the command line asks before any window or display is needed.
enum class EarlyAction { None, Help, Version, ListPorts };
EarlyAction earlyAction(const QStringList& args);

// "--name=value" split into "--name" and "value" for the options that take a
// value, so every reader of the arguments sees one form.
QStringList splitOptionValues(const QStringList& args);

// False with `why` when an argument is no option of the table (Qt's own
// options are taken off the list before this is asked) or an option that
// takes a value comes without one.
bool checkOptions(const QStringList& args, QString& why);

} // namespace zorvan
