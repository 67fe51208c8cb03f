#pragma once

#include <QByteArray>
#include <QString>

namespace zorvan {

// Characters <-> bytes of the serial line, one byte per character, through the
// Cyrillic single-byte code page (Windows-1251). Characters it cannot hold become "?".
QByteArray toLineBytes(const QString& text);
QString fromLineBytes(const QByteArray& bytes);

} // namespace zorvan
