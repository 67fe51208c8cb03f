/*
 * Turns requests for messages, files and folders into Qt's modal dialogs, or messages into lines
 * on standard error for a run without a window. Filters in the bar-separated form are rewritten
 * for Qt before the file picker opens, while type lists go to Qt as given. A cancelled picker
 * comes back as empty text, so callers need no separate flag.
 */
#include "platform/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>

namespace zorvan {

QString QtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts pair up as description, then patterns; a last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        QString description = parts[i].trimmed();
        // The description may already hold its patterns, with semicolons or with blanks: "Sound
        // (*.a;*.b)" and "Sound (*.a *.b)" both shrink to "Sound", so the brackets added below
        // appear once.
        for (const QString& shown : {parts[i + 1], patterns}) {
            const QString bracketed = QLatin1Char('(') + shown + QLatin1Char(')');
            if (description.endsWith(bracketed)) description.chop(bracketed.size());
        }
        description = description.trimmed();
        filters << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) + QLatin1Char('(') +
                       patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

void ConsoleDialogs::message(const QString& text, MessageIcon, const QString& title) {
    const QByteArray line = (title + QStringLiteral(": ") + text).toUtf8() + '\n';
    // The length is passed explicitly, so a NUL inside the text does not cut the line short.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void QtDialogs::message(const QString& text, MessageIcon icon, const QString& title) {
    QMessageBox box(owner_);
    box.setWindowTitle(title);
    // Messages carry port names, paths and device errors: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString QtDialogs::pickFolder(const QString& title) {
    return QFileDialog::getExistingDirectory(owner_, title, QString(), QFileDialog::ShowDirsOnly);
}

QString QtDialogs::chooseFile(const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(owner_, title, folder, QtFileFilter(filter));
}

FileChoice QtDialogs::chooseTypedFile(const QString& title, const QString& folder, const QString& types,
                                      bool forWriting) {
    FileChoice c;
    c.path = forWriting ? QFileDialog::getSaveFileName(owner_, title, folder, types, &c.type)
                        : QFileDialog::getOpenFileName(owner_, title, folder, types, &c.type);
    // The dialog may have filled in a type although nothing was picked; clearing it keeps both
    // fields empty on cancel.
    if (c.path.isEmpty()) c.type.clear();
    return c;
}

bool QtDialogs::openFolder(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

} // namespace zorvan
