/*
 * Runs one serial device for the program: opens and configures it, and carries text through the
 * code page in both directions. Loss of the line is noticed as a side effect of reading and
 * writing and handed to a callback once per successful open. Callers therefore learn of it only
 * while they keep using the port, which the reply poll does.
 */
#include "link/serial_port.h"

#include "link/code_page.h"
#include "platform/dialogs.h"
#include "platform/serial_line_texts.h"
#include "platform/serial_port_list.h"

namespace zorvan {

namespace {

// A port the system refuses this user: what is wrong and how to put it right.
QString permissionText(const QString& portName, const OpenDenial& denial) {
    const QString device = devicePathForPortName(portName);
    QString text = QStringLiteral("Нет прав на порт %1").arg(portName);
    // The device path is added only when it differs from the name the user typed.
    if (device != portName) text += QStringLiteral(" (%1)").arg(device);
    text += QLatin1Char('.');
    const QString advice = joinGroupAdvice(denial.group);
    if (advice.isEmpty())
        return text + QStringLiteral("\nОткрыть его может только root.");
    return text + QStringLiteral("\nУстройство принадлежит группе %1. Добавьте себя в неё командой\n    %2\n"
                                 "и войдите в систему заново.")
                      .arg(denial.group, advice);
}

} // namespace

bool SerialPort::OpenPort(const QString& portName, const QString& settings, Dialogs& dialogs,
                          const QString& title) {
    if (isOpen()) ClosePort(); // one port at a time
    int error = 0;
    // A missing device_ takes the same path as a failed open, with an empty denial and so the
    // general message.
    if (!device_ || !device_->open(devicePathForPortName(portName), error)) {
        const OpenDenial denial = device_ ? device_->openDenial() : OpenDenial{};
        dialogs.message(denial.denied ? permissionText(portName, denial)
                                      : QStringLiteral("Com Port ") + portName +
                                            QStringLiteral(" not available. Use Serial settings (on the main menu) to "
                                                           "setup your ports."),
                        MessageIcon::Warning, title);
        return false;
    }
    // From here on the device is open, so each failing step closes it before returning; otherwise
    // isOpen() would still hold after a failed OpenPort.
    if (!device_->setTimeouts(kTimeouts, error)) {
        dialogs.message(QStringLiteral("Unable to set timeouts for port ") + portName + QStringLiteral(" Error: ") +
                            QString::number(error),
                        MessageIcon::None, title);
        device_->close();
        return false;
    }
    const auto line = parseModeString(settings);
    if (!line) {
        dialogs.message(QStringLiteral("Unable to build Comm DCB ") + settings + QStringLiteral(" Error: ") +
                            QString::number(kUnsupportedSettingError),
                        MessageIcon::None, title);
        device_->close();
        return false;
    }
    if (!device_->applyLineSettings(*line, error)) {
        dialogs.message(QStringLiteral("Unable to set Comm DCB ") + settings + QStringLiteral(" Error: ") +
                            QString::number(error),
                        MessageIcon::None, title);
        device_->close();
        return false;
    }
    // Loss reporting is armed again only after every step has succeeded.
    lostReported_ = false;
    return true;
}

void SerialPort::checkLine() {
    if (lostReported_ || !device_ || !device_->lineLost()) return;
    // Set before the callback runs, so a callback that uses the port again cannot trigger a second
    // report.
    lostReported_ = true;
    if (lineLost_) lineLost_();
}

int SerialPort::SendText(const QString& text) {
    if (!isOpen()) {
        checkLine(); // a device that closed itself on hanging up
        return 0;
    }
    // A text of 600 characters goes out as 255, 255 and 90. The result is 0 whatever was written,
    // so the count means something only for texts that fit one chunk.
    if (text.size() > kMaxChunk) {
        // Consecutive writes of 255 characters and a shorter last one, in order.
        for (qsizetype at = 0; at < text.size(); at += kMaxChunk) SendText(text.mid(at, kMaxChunk));
        return 0;
    }
    const qint64 written = device_->write(toLineBytes(text));
    // A negative result is a failed write and may mean the line is gone; the caller sees it as 0.
    if (written < 0) checkLine();
    return written > 0 ? int(written) : 0;
}

QString SerialPort::ReadText() {
    if (!isOpen()) {
        checkLine();
        return {};
    }
    const QByteArray bytes = device_->read(kMaxChunk);
    // No bytes can mean a quiet receiver or a lost line, and checkLine tells the two apart.
    if (bytes.isEmpty()) {
        checkLine();
        FlushPort();
        return {};
    }
    return fromLineBytes(bytes);
}

void SerialPort::FlushPort() {
    if (isOpen()) device_->flush();
}

void SerialPort::ClosePort() {
    if (device_) device_->close();
}

} // namespace zorvan
