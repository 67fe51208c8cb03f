/*
 * Keeps a growing WAV file on disk in step with the sound appended to it. Opening puts down a
 * header that counts no samples; after that each buffer goes in behind the last one and the two
 * size fields are patched from the real file length. Patching moves the file's own cursor, so
 * writePosition_ alone remembers where the sound continues. It counts from 1, which is why the
 * sample seek subtracts 1.
 */
#include "recorder/wav_writer.h"

#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zorvan {

namespace {

constexpr qint64 kHeaderBytes = WavWriter::kHeaderBytes;

// Little-endian whatever the host's byte order; the explicit length in append keeps zero bytes.
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

} // namespace

QByteArray BuildWaveHeader(const WaveFormat& f, qint64 fileLength) {
    // A length below 44 is raised to 44, so neither size can go negative. For a file of 1044 bytes
    // the first field gets 1036 and the data field 1000.
    const qint64 length = std::max(fileLength, kHeaderBytes);
    QByteArray h;
    h.reserve(kHeaderBytes);
    h.append("RIFF", 4);
    put32(h, quint32(length - 8));
    h.append("WAVE", 4);
    h.append("fmt ", 4);
    put32(h, 16);
    put16(h, f.formatTag);
    put16(h, f.channels);
    put32(h, f.samplesPerSec);
    put32(h, f.avgBytesPerSec);
    put16(h, f.blockAlign);
    put16(h, f.bitsPerSample);
    h.append("data", 4);
    put32(h, quint32(length - kHeaderBytes));
    return h;
}

bool WavWriter::open(const QString& path, const WaveFormat& format, quint32 recordBufferBytes, QString& errorText) {
    close();
    outputPath_ = path;
    format_ = format;
    recordBufferBytes_ = recordBufferBytes;
    // Reset before anything can fail, so that after a failed open holdsSound does not answer for
    // the previous file.
    writePosition_ = 0;
    headerWritten_ = false;

    file_.setFileName(path);
    if (file_.exists() && !file_.remove()) {
        errorText = file_.errorString();
        return false;
    }
    // Unbuffered: every buffer reaches the system at once, none waits in this process.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        errorText = file_.errorString();
        return false;
    }
    const QByteArray header = BuildWaveHeader(format_, kHeaderBytes);
    if (file_.write(header) != kHeaderBytes) {
        errorText = file_.errorString();
        file_.close();
        QFile::remove(path);
        return false;
    }
    // 45 in the 1-based count is byte offset 44, the first one after the header.
    writePosition_ = kHeaderBytes + 1;
    return true;
}

bool WavWriter::WriteData(const QByteArray& bytes, QString& errorText) {
    if (!file_.isOpen()) return false;
    if (writePosition_ == 0) writePosition_ = 1;
    // Cleared so that an error left by some earlier call is not reported as the reason for this
    // write.
    errno = 0;
    if (!file_.seek(writePosition_ - 1) || file_.write(bytes) != bytes.size()) {
        // A short write leaves QFile without a reason of its own; the system has one.
        const int err = errno;
        errorText = err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : file_.errorString();
        // Shortening a file needs no space, so this holds on a full disk.
        file_.resize(writePosition_ - 1);
        updateSizes();
        return false;
    }
    // By what went in, not by the buffer size: a short buffer leaves no gap.
    writePosition_ += bytes.size();
    if (!updateSizes()) {
        errorText = file_.errorString();
        return false;
    }
    return true;
}

bool WavWriter::WriteWaveHeader(QString& errorText) {
    if (!file_.isOpen()) return false;
    // Built from the length on disk, and writePosition_ is left alone, so a later buffer would
    // still land behind the samples.
    const QByteArray header = BuildWaveHeader(format_, fileLength());
    if (!file_.seek(0) || file_.write(header) != kHeaderBytes) {
        errorText = file_.errorString();
        return false;
    }
    headerWritten_ = true;
    return true;
}

void WavWriter::close() {
    if (file_.isOpen()) file_.close();
}

void WavWriter::discard() {
    close();
    QFile::remove(outputPath_);
}

qint64 WavWriter::fileLength() const { return std::max(file_.size(), kHeaderBytes); }

// Patches only the sizes: offset 4 follows the RIFF tag, offset 40 the data tag. The cursor ends
// at 44, not at the end of the sound.
bool WavWriter::updateSizes() {
    const qint64 length = fileLength();
    char c[4];
    qToLittleEndian(quint32(length - 8), c);
    if (!file_.seek(4) || file_.write(c, 4) != 4) return false;
    qToLittleEndian(quint32(length - kHeaderBytes), c);
    return file_.seek(40) && file_.write(c, 4) == 4;
}

} // namespace zorvan
