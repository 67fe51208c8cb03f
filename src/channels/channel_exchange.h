#pragma once

#include "channels/channel_files.h"

#include <QString>
#include <optional>

// What the channel lists of other programs have in common: frequencies in
// whole hertz, the comment as a name, filters as bandwidths, and the rows and
// remarks of a read.
namespace zorvan {

// Files of other programs larger than this are refused unread (a list of
// 3001 channels is well under a megabyte).
inline constexpr qint64 kMostForeignListBytes = 32 * 1024 * 1024;
// A name or comment longer than this is not a channel's: its line is skipped.
inline constexpr int kMostForeignTextChars = 4096;

// The text of a list file: UTF-8, a leading byte-order mark dropped.
QString ListFileText(const QByteArray& bytes);

// A channel's frequency in whole hertz (nearest), the unit the other lists keep.
long long ChannelHertz(const ChannelRecord& row);
// Hertz of a number already in hertz; nothing when it is not finite or lies
// outside 0 … 3300 MHz.
std::optional<long long> HertzInRange(double hertz);
// Hertz of a text in MHz ("145.5125"; an exponent allowed); nothing when it
// is not a number or lies outside 0 … 3300 MHz.
std::optional<long long> HertzOfMHzText(const QString& text);
// The text form of a frequency in whole hertz as MHz: "145.5125" (point), the
// digits exact, no trailing zeros.
QString MHzText(long long hertz);

// The comment as another program's name: without the "!" the editor puts before it.
QString NameOfComment(const QString& comment);
// A comment from another program's name: "!" and the name, as the editor
// stores it; an empty name gives an empty comment.
QString CommentOfName(const QString& name);

// The channel number of the receiver's mode with a line code; 0 for nullptr or a code it has not.
int ChannelModeOfLineCode(const char* modeCode);
// Bandwidth of a filter code in hertz (0 for none).
int FilterBandwidth(int filter);
// The filter nearest to a bandwidth among those the mode allows; 0 for a
// bandwidth of 0 or less.
int NearestFilter(int mode, double bandwidthHz);
// Bandwidth written for a row: its filter's, else the usual one of its mode.
int RowBandwidth(const ChannelRecord& row);
// The filter a mode gets from a list that carries none: the one nearest its
// usual bandwidth.
int UsualFilter(int mode);

// The rows of a foreign list as they are read.
class ImportedRows {
  public:
    ImportedRows(LoadedChannels& out, int rowLimit);
    // A channel at `hertz`; its number is its row. False when the table is full.
    bool add(long long hertz, int mode, int filter, int recordSignal, const QString& name);
    bool full() const { return out_.truncated; }
    // A line skipped, or read with a change: "строка N: why".
    void remark(int line, const QString& why);
    // A remark without a line (a named entry of a JSON list).
    void remark(const QString& text) { out_.remarks << text; }

  private:
    LoadedChannels& out_;
    int rowLimit_;
};

} // namespace zorvan
