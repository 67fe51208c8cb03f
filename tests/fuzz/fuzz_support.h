#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

// Shared pieces of the fuzz targets.
namespace zorvan::fuzz {

// Ends the run when a property does not hold, so libFuzzer keeps the input
// as a finding (a plain crash would lose the explanation).
[[noreturn]] void fail(const char* file, int line, const char* condition, const QString& detail);

#define FUZZ_CHECK(condition, detail)                                                                   \
    do {                                                                                                \
        if (!(condition)) ::zorvan::fuzz::fail(__FILE__, __LINE__, #condition, (detail));               \
    } while (0)

// A folder of this process for the files a target writes: on the memory file
// system when there is one, since every execution writes files.
const QString& scratchFolder();

// A file's bytes; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// Writes bytes to a file, replacing it.
void writeFile(const QString& path, const std::string& bytes);
// The same for a file of the scratch folder; its path.
QString writeScratchFile(const QString& name, const std::string& bytes);

// How a fuzz input shows in a failure message: printable ASCII as is, the rest escaped.
QString shown(const QString& text);

} // namespace zorvan::fuzz
