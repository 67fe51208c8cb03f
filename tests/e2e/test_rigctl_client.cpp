// Control from other programs on real parts: Debian's rigctl (Hamlib's network
// client, model 2) and raw sockets as the control programs write them, against
// the station on the simulated receiver's pseudo-terminal.
#include "e2e/sim_rig.h"
#include "app/station_hub.h"
#include "platform/controls.h"
#include "remote/remote_control.h"
#include "remote/rig_client.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

using remote::test::RigClient;

// One simulator (without sound: the signal measure stays at silence) and one
// station with its server on a free loopback port.
class ControlFromOtherPrograms : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim.why().isEmpty()) << sim.why().toStdString();
        r.openPort(sim.device());
        ASSERT_TRUE(sim.waitForLine("tune 1000 02 04"));
        control =
            remote::StartRemoteControl(r.rig.station(), {"zorvan", "--rigctl-port", QString::number(port)});
        ASSERT_TRUE(control) << r.rig.dialogs.messageTexts().join('\n').toStdString();
    }

    // Runs the real client for one command; what it printed. It exits 0 even
    // when the server refuses, so its output is what tells.
    QString rigctl(const QStringList& command) {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
        if (program.isEmpty()) {
            ADD_FAILURE() << "rigctl not found: install libhamlib-utils (scripts/install-deps.sh)";
            return {};
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, QStringList{"-m", "2", "-r", QStringLiteral("127.0.0.1:%1").arg(port)} + command);
        // The server answers from this thread's event loop: wait by running it.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "rigctl did not finish: " << command.join(' ').toStdString();
        }
        return QString::fromLocal8Bit(p.readAll());
    }
    qsizetype logSize() { return sim.log().size(); }
    QStringList logSince(qsizetype from) { return sim.log().mid(from); }

    RxSim sim{{}, RxSim::Audio::None};
    RealPartsRig r{RealPartsRig::Capture::Fake};
    quint16 port = remote::test::freeLoopbackPort();
    std::unique_ptr<remote::RemoteControl> control;
};

TEST_F(ControlFromOtherPrograms, TheRealClientTunesAndReadsTheStation) {
    const struct {
        QStringList command;
        const char* printed; // a pattern for the whole output
    } calls[] = {
        {{"F", "145500000"}, ""},     {{"f"}, "145500000\n"},
        {{"M", "FM", "15000"}, ""},   {{"m"}, "FM\n15000\n"},
        {{"l", "STRENGTH"}, "-54\n"}, // silence
        {{"l", "RAWSTR"}, "0\n"},     {{"L", "SQL", "0.3"}, ""},
        {{"l", "SQL"}, "0.298039\n"}, // 76 of 255: the level the receiver was sent
    };
    const qsizetype before = logSize();
    for (const auto& c : calls) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        const QString out = rigctl(c.command);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A%1\\z").arg(QString::fromLatin1(c.printed)))
                        .match(out)
                        .hasMatch())
            << out.toStdString();
    }
    ASSERT_TRUE(sim.waitForLine("squelch 76"));
    const QStringList log = logSince(before);
    // The frequency in the start-up sequence's AM with 230 kHz, then NFM with 15 kHz.
    EXPECT_TRUE(log.contains("tune 145500000 02 04")) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("tune 145500000 05 02")) << log.join('\n').toStdString();
    Station& st = r.rig.station();
    EXPECT_DOUBLE_EQ(st.tuning.tuneMHz, 145.5);
    EXPECT_EQ(st.tuning.modeCode, "05");
    EXPECT_EQ(st.tuning.filterCode, "02");
    EXPECT_EQ(st.panel.squelchLevel, 76);
    EXPECT_EQ(r.rig.get<QScrollBar>("VScroll2")->value(), -76);
}

TEST_F(ControlFromOtherPrograms, TheRealClientIsRefusedWhileASeekRuns) {
    ASSERT_EQ(rigctl({"F", "145500000"}), "");
    r.op.press("Command2"); // seek up, step 0: the receiver stays, the loop is busy
    const qsizetype before = logSize();
    const QString out = rigctl({"F", "146000000"});
    EXPECT_TRUE(out.contains("error")) << out.toStdString();
    EXPECT_EQ(rigctl({"f"}), "145500000\n");
    r.op.press("Command45");
    EXPECT_EQ(rigctl({"F", "146000000"}), "");
    EXPECT_TRUE(sim.waitForLine("tune 146000000 02 04"));
    for (const QString& line : logSince(before))
        EXPECT_FALSE(line.startsWith("tune ") && line != "tune 146000000 02 04") << line.toStdString();
}

TEST_F(ControlFromOtherPrograms, RawClientsAsThePeersWriteThem) {
    RigClient tracker(port); // a satellite tracker: space-padded F, then f
    EXPECT_EQ(tracker.ask("F  145520000", 1), "RPRT 0\n");
    EXPECT_EQ(tracker.ask("f", 1), "145520000\n");
    EXPECT_TRUE(sim.waitForLine("tune 145520000 02 04"));

    RigClient logger(port); // a logging program: three queries on one line
    EXPECT_EQ(logger.ask("M FM 15000", 1), "RPRT 0\n");
    EXPECT_EQ(logger.ask("fmv", 4), "145520000\nFM\n15000\nVFOA\n");

    // A digital-mode program: odd hertz, then the read-back of what was kept.
    RigClient decoder(port);
    const struct {
        const char* set;
        const char* readBack;
    } steps[] = {
        {"F 14074123", "14074000\n"}, {"F 14074500.000000", "14075000\n"}, {"F 7074499", "7074000\n"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.set);
        EXPECT_EQ(decoder.ask(s.set, 1), "RPRT 0\n");
        EXPECT_EQ(decoder.ask("f", 1), s.readBack);
        const QString tuned = QStringLiteral("tune %1 05 02").arg(QString::fromLatin1(s.readBack).trimmed());
        EXPECT_TRUE(sim.waitForLine(tuned)) << tuned.toStdString();
    }
    EXPECT_EQ(controlText(r.rig.controls().find("Text9")), "7.074");
}

} // namespace
} // namespace zorvan::test
