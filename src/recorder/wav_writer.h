#pragma once

#include "recorder/wave_device.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zorvan {

// The 44-byte header of a canonical PCM WAV file holding `fileLength` bytes
// in all (at least the header), little-endian, field by field.
QByteArray BuildWaveHeader(const WaveFormat& format, qint64 fileLength);

// The output file of a recording: samples from byte 44 on, buffer by buffer.
// The file is a playable WAV at every moment: a header goes in when it is
// opened and its two size fields follow every buffer, so a recording cut off by
// a crash keeps every buffer written before it.
class WavWriter {
public:
    static constexpr qint64 kHeaderBytes = 44;

    // Replaces any file of that name with a new one holding only a header.
    // False with `errorText` (the system's reason) when it cannot.
    bool open(const QString& path, const WaveFormat& format, quint32 recordBufferBytes, QString& errorText);
    // Appends one buffer at writePosition. A failed write (disk full, device
    // gone) leaves the file as it was before this buffer: whatever part of it
    // went in is cut off again and the header counts only the buffers before,
    // so no hole is left for a later write to skip over. False with
    // `errorText` (the system's reason) then; the caller ends the recording.
    bool WriteData(const QByteArray& bytes, QString& errorText);
    // Writes the final header over the first 44 bytes; false when it cannot.
    bool WriteWaveHeader(QString& errorText);
    void close();
    // Closes and removes the file (one that holds no sound is no recording).
    void discard();

    // True when `bytes` more would take a file that already holds samples past
    // `maxFileBytes` (a first buffer always goes in, so a file never stays empty).
    bool wouldPass(qint64 maxFileBytes, qint64 bytes) const {
        return writePosition_ > kHeaderBytes + 1 && writePosition_ - 1 + bytes > maxFileBytes;
    }
    bool isOpen() const { return file_.isOpen(); }
    // True once a sample is in the file.
    bool holdsSound() const { return writePosition_ > kHeaderBytes + 1; }
    bool headerWritten() const { return headerWritten_; }
    qint64 writePosition() const { return writePosition_; }
    const QString& outputPath() const { return outputPath_; }

private:
    bool updateSizes();
    qint64 fileLength() const;

    QFile file_;
    QString outputPath_;
    WaveFormat format_;
    quint32 recordBufferBytes_ = 0;
    qint64 writePosition_ = 0; // 1-based position of the next sample write
    bool headerWritten_ = false;
};

} // namespace zorvan
