#pragma once

#include <QByteArray>
#include <QString>

// A settings file in the classic profile format: "[section]" lines, then
// "key=value" lines. Section and key names match without regard to case,
// names and values are read trimmed, and a missing file or key gives the
// default. Writing one key rewrites only that line (or adds it) and keeps every
// other line of the file as it was.
namespace zorvan {

// The value's leading decimal integer (an optional minus sign, then digits;
// 0 when it starts with anything else), or `defaultValue` when the key is missing.
int ReadIniInt(const QString& section, const QString& key, const QString& file, int defaultValue);
// The value (at most 255 characters, one pair of enclosing double quotes
// removed), or `defaultValue` when the key is missing.
QString ReadIniString(const QString& section, const QString& key, const QString& file,
                      const QString& defaultValue = QString());
// Sets key = value in the section, creating the file, its folder, the section
// or the key as needed. False when the file cannot be written.
bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& file);

// A settings file read once into memory, its keys read and set there, and
// written back whole at once (one pass over a large file, not one per key).
class IniFile {
public:
    // Reads the file; a missing file reads as empty. False with the reason when
    // a file is there but cannot be read.
    bool read(const QString& path, QString& error);
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Sets key = value in memory, as WriteIniString does in a file.
    void write(const QString& section, const QString& key, const QString& value);
    // Writes the content through a temporary file renamed over the file.
    bool save(QString& error) const;
    const QByteArray& content() const { return content_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    QByteArray content_;
};

// The same rules over the bytes of a file already read: the value of a key, and
// the file's bytes with one key set.
int iniIntIn(const QByteArray& content, const QString& section, const QString& key, int defaultValue);
QString iniStringIn(const QByteArray& content, const QString& section, const QString& key,
                    const QString& defaultValue = QString());
QByteArray withIniString(const QByteArray& content, const QString& section, const QString& key,
                         const QString& value);
void setIniString(QByteArray& content, const QString& section, const QString& key, const QString& value);

} // namespace zorvan
