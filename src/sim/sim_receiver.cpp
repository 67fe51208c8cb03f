/*
 * Feeds incoming bytes through the parser, applies each completed command in order and queues the
 * answers as one string until they are taken. The hook runs after each command, before the next is
 * applied, so it sees the state that command left.
 */
#include "sim/sim_receiver.h"

#include <vector>

namespace zorvan::sim {

void SimReceiver::write(const char* data, std::size_t size) {
    std::vector<SimCommand> commands;
    parser_.feed(data, size, commands);
    for (const SimCommand& c : commands) {
        answers_ += applyCommand(state_, c);
        if (onCommand_) onCommand_(c, state_);
    }
}

std::string SimReceiver::takeAnswers(std::size_t maxBytes) {
    std::string part = answers_.substr(0, maxBytes);
    // Erases what was really taken, which is less than maxBytes when fewer bytes wait.
    answers_.erase(0, part.size());
    return part;
}

// Antenna and power are worded from the state, not the command, so it must be the state right
// after this command.
std::string describeCommand(const SimCommand& c, const ReceiverState& s) {
    using K = SimCommand::Kind;
    switch (c.kind) {
    case K::Tune: return "tune " + std::to_string(c.hz) + " " + c.mode + " " + c.filter;
    case K::Level:
        if (c.reg == "40") return "volume " + std::to_string(c.value);
        if (c.reg == "41") return "squelch " + std::to_string(c.value);
        if (c.reg == "47") return std::string("antenna ") + (s.antennaOn ? "on" : "off");
        return "register " + c.reg + " " + std::to_string(c.value);
    case K::Power: return std::string("power ") + (s.powerOn ? "on" : "off");
    case K::Setting: return "setting " + c.text;
    case K::Request: return "request " + c.text;
    case K::Malformed: return "skipped " + std::to_string(c.text.size()) + " bytes";
    }
    return {};
}

} // namespace zorvan::sim
