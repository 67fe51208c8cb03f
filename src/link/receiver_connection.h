#pragma once

namespace zorvan {

struct LinkState;
struct Station;

// "Open Port": opens the port named in txt(0) with the settings of txt(1) and
// sends the start-up sequence; on failure says the port is not available.
void OpenReceiverPort(Station& station);
// "Close Port": sends the closing text, stops the poll and releases the port.
void CloseReceiverPort(Station& station);
// Flips the enabled state of every control that carries a tag.
void SwitchTags(Station& station);
// The start-up texts in order, each with CR LF, pausing between them.
void SendStartupSequence(Station& station);
// Blocks the window's thread for the pause between start-up texts. Nothing else
// runs meanwhile, so no other command can come between two start-up texts.
void CommandPause(const LinkState& link);
// One tick of the reply poll: takes what the receiver has sent, without waiting
// for more, flushes the port and drives the indicator.
void PollReplies(Station& station);

} // namespace zorvan
