// The command line: the option table against the manual page, the refusal of
// what is no option, and the installed-style program itself run as a user runs
// it (--version without a display, the demo closed from outside).
#include "app/command_line.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

// The arguments of a request line, quotes honoured: `.BI \-\-port " DEV"`.
QStringList requestArguments(const QString& line) {
    QStringList args;
    QString current;
    bool quoted = false, any = false;
    for (const QChar c : line.mid(line.indexOf(' ') + 1)) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !current.isEmpty()) args << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty()) args << current;
    return args;
}

// The manual page as its reader sees it: font requests rendered (.B and .I
// join their words with blanks, .BI, .BR and the like without), other requests
// dropped, escapes resolved, every run of blanks one blank.
QString manualText(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList words;
    for (QString line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (line.startsWith('.')) {
            const QString request = line.section(' ', 0, 0);
            if (request == ".B" || request == ".I")
                line = requestArguments(line).join(' ');
            else if (QRegularExpression("^\\.(BI|BR|RB|IR|RI|IB)$").match(request).hasMatch())
                line = requestArguments(line).join(QString());
            else
                continue;
        }
        line.replace("\\-", "-").replace("\\(dq", "\"").remove(QRegularExpression("\\\\f[BIRP]"));
        words << line;
    }
    return words.join(' ').simplified();
}

// The options a page's OPTIONS section heads its entries with (".TP" then the name).
QStringList manualOptions(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    QStringList names;
    bool inOptions = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith(".SH")) inOptions = lines[i] == ".SH OPTIONS";
        if (!inOptions || lines[i] != ".TP") continue;
        const QRegularExpressionMatch m = QRegularExpression("^\\.B[IR]? (\\\\-\\\\-[a-z\\\\-]+)").match(lines[i + 1]);
        if (m.hasMatch()) names << QString(m.captured(1)).replace("\\-", "-");
    }
    return names;
}

TEST(CommandLine, HelpAndTheManualPageDescribeEveryOptionInTheSameWords) {
    const QString page = QStringLiteral(ZORVAN_SOURCE_DIR "/packaging/man/zorvan.1.in");
    const QString manual = manualText(page);
    const QString help = helpText().simplified();
    QStringList table;
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionHelp& o = kOptionHelp[i];
        SCOPED_TRACE(o.name);
        table << o.name;
        const QString heading = QString::fromLatin1(o.name) + (o.value ? QStringLiteral(" ") + o.value : QString());
        EXPECT_TRUE(manual.contains(heading + " " + o.text)) << manual.toStdString();
        EXPECT_TRUE(help.contains(heading + " " + o.text)) << help.toStdString();
    }
    EXPECT_EQ(manualOptions(page), table);
}

TEST(CommandLine, WhatIsNoOptionIsRefusedWithTheReason) {
    const struct {
        QStringList args;
        const char* why; // empty: taken
    } cases[] = {
        {{}, ""},
        {{"--demo", "--demo-delay", "20", "--rigctl-port=4532"}, ""},
        {{"--measure-delay", "145.2", "--port", "/dev/ttyUSB0", "--mode", "WFM", "--off", "146", "--store"}, ""},
        {{"--rigctl-address=", "--demo"}, ""}, // an empty value is the option's own parser's to refuse
        {{"--demo", "--bogus"}, "zorvan: unknown option \"--bogus\"; zorvan --help lists the options"},
        {{"/dev/ttyUSB0"}, "zorvan: unknown option \"/dev/ttyUSB0\"; zorvan --help lists the options"},
        {{"--demo=1"}, "zorvan: unknown option \"--demo=1\"; zorvan --help lists the options"},
        {{"--demo", "--port"}, "zorvan: --port needs a value (DEV)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QString why;
        const bool taken = checkOptions(splitOptionValues(QStringList{"zorvan"} + c.args), why);
        EXPECT_EQ(taken, QString(c.why).isEmpty());
        EXPECT_EQ(why, c.why);
    }
    EXPECT_EQ(splitOptionValues({"zorvan", "--rigctl-port=4532", "--off=1=2"}),
              QStringList({"zorvan", "--rigctl-port", "4532", "--off", "1=2"}));
}

// The program as a user starts it, in an empty home.
struct Program {
    Program() {
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        process.setProcessEnvironment(env);
    }
    void run(const QStringList& args) {
        process.setProcessEnvironment(env);
        process.start(ZORVAN_APP, args);
        ASSERT_TRUE(process.waitForFinished(60000)) << "did not end";
    }
    QString out() { return QString::fromLocal8Bit(process.readAllStandardOutput()); }
    QString err() { return QString::fromLocal8Bit(process.readAllStandardError()); }

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QProcess process;
};

// --version, --help and --list-ports answer where no display is at all.
TEST(CommandLine, TerminalAnswersNeedNoDisplay) {
    Program p;
    for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) p.env.remove(gone);
    p.run({"--version"});
    EXPECT_EQ(p.process.exitCode(), 0) << p.err().toStdString();
    EXPECT_EQ(p.out(), "zorvan " ZORVAN_VERSION "\n");
    p.run({"--demo", "--help"});
    EXPECT_EQ(p.process.exitCode(), 0) << p.err().toStdString();
    EXPECT_EQ(p.out(), helpText());
    p.run({"--list-ports"});
    EXPECT_EQ(p.process.exitCode(), 0) << p.err().toStdString();
    EXPECT_FALSE(p.out().isEmpty());
}

TEST(CommandLine, UnknownOptionEndsBeforeAnyWindow) {
    Program p;
    p.env.insert("QT_QPA_PLATFORM", "offscreen");
    p.run({"--demo", "--rigctl-prot", "4532"});
    EXPECT_EQ(p.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.process.exitCode(), 2);
    // Qt may say its own things first (no XDG_RUNTIME_DIR as root).
    const QString err = p.err();
    EXPECT_TRUE(err.split('\n').contains("zorvan: unknown option \"--rigctl-prot\"; zorvan --help lists the options"))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(p.home.filePath(".config/zorvan/melvora.ini")));
}

// True once the process catches `signal` (its handler is installed).
bool catches(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    const QRegularExpressionMatch m =
        QRegularExpression("SigCgt:\\s*([0-9a-f]+)").match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() && (m.captured(1).toULongLong(nullptr, 16) >> (signal - 1)) & 1;
}

// SIGTERM (a session's end, `kill`) and SIGINT (Ctrl+C) close the shown window
// as its close button does: the settings are written and the exit is clean.
TEST(CommandLine, DemoClosesCleanlyOnTermAndInt) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Program p;
        p.env.insert("QT_QPA_PLATFORM", "offscreen");
        p.process.setProcessEnvironment(p.env);
        p.process.start(ZORVAN_APP, {"--demo"});
        ASSERT_TRUE(p.process.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return catches(p.process.processId(), signal); }, 60000))
            << "the window did not come up";
        const QString ini = p.home.filePath(".config/zorvan/melvora.ini");
        EXPECT_FALSE(QFile::exists(ini));
        ::kill(pid_t(p.process.processId()), signal);
        ASSERT_TRUE(p.process.waitForFinished(60000));
        EXPECT_EQ(p.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.process.exitCode(), 0) << p.err().toStdString();
        EXPECT_TRUE(QFile::exists(ini)) << "the settings were not written on the way out";
    }
}

} // namespace
} // namespace zorvan::test
