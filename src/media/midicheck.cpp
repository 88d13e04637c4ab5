// A strict Standard MIDI File checker: a tune that passes cannot trip the synthesiser's file reader.
#include "media/midicheck.h"

#include <algorithm>
#include <cstdint>

namespace thwonk {

namespace {

std::uint32_t big32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
unsigned big16(const unsigned char* p) { return unsigned(p[0]) << 8 | p[1]; }

// Walks one track's events; sets fault on the first error.
struct TrackReader {
    const unsigned char* p;
    std::size_t size;
    std::size_t pos = 0;
    std::string fault;

    bool more() const { return pos < size; }

    bool byte(unsigned& out, const char* what)
    {
        if (pos >= size) {
            fault = std::string(what) + " runs past the end of the track";
            return false;
        }
        out = p[pos++];
        return true;
    }

    // A variable-length quantity: at most four bytes, the last without its top bit.
    bool quantity(std::uint32_t& out, const char* what)
    {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned b = 0;
            if (!byte(b, what))
                return false;
            out = out << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        fault = std::string(what) + " is longer than four bytes";
        return false;
    }

    bool skip(std::uint32_t length, const char* what)
    {
        if (length > size - pos) {
            fault = std::string(what) + " runs past the end of the track";
            return false;
        }
        pos += length;
        return true;
    }
};

struct TrackSummary {
    std::uint64_t ticks = 0;
    bool sounds = false;
};

std::string checkTrack(const unsigned char* data, std::size_t size, int number, TrackSummary& summary)
{
    TrackReader r{data, size, 0, {}};
    const std::string where = "track " + std::to_string(number) + ": ";
    unsigned running = 0; // the status a data byte continues; meta and system exclusive events cancel it
    bool ended = false;
    while (r.more()) {
        if (ended)
            return where + "events follow the end of track";
        std::uint32_t delta = 0;
        if (!r.quantity(delta, "a delta time"))
            return where + r.fault;
        summary.ticks += delta;
        unsigned status = 0;
        if (!r.byte(status, "an event"))
            return where + r.fault;
        if (status < 0x80) {
            if (running == 0)
                return where + "a data byte with no running status";
            status = running;
            --r.pos;
        }
        if (status < 0xF0) {
            running = status;
            const unsigned kind = status & 0xF0;
            const int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            unsigned values[2] = {0, 0};
            for (int i = 0; i < count; ++i) {
                if (!r.byte(values[i], "a channel message"))
                    return where + r.fault;
                if (values[i] >= 0x80)
                    return where + "a channel message with a status byte among its data";
            }
            if (kind == 0x90 && values[1] > 0)
                summary.sounds = true;
        } else if (status == 0xF0) {
            running = 0;
            std::uint32_t length = 0;
            if (!r.quantity(length, "a system exclusive length") || !r.skip(length, "a system exclusive message"))
                return where + r.fault;
        } else if (status == 0xFF) {
            running = 0;
            unsigned type = 0;
            std::uint32_t length = 0;
            if (!r.byte(type, "a meta event") || !r.quantity(length, "a meta event length"))
                return where + r.fault;
            const std::size_t start = r.pos;
            if (!r.skip(length, "a meta event"))
                return where + r.fault;
            // The lengths the synthesiser insists on; a tempo of zero would make the tune end at once.
            static const struct { unsigned type; std::uint32_t length; const char* name; } fixed[] = {
                {0x2F, 0, "an end of track"}, {0x51, 3, "a tempo"}, {0x54, 5, "an SMPTE offset"},
                {0x58, 4, "a time signature"}, {0x59, 2, "a key signature"}};
            for (const auto& f : fixed) {
                if (type == f.type && length != f.length)
                    return where + f.name + " event of the wrong length";
            }
            if (type == 0x51 && (data[start] | data[start + 1] | data[start + 2]) == 0)
                return where + "a tempo of zero";
            if (type == 0x2F)
                ended = true;
        } else {
            return where + "an event the file format does not allow (status " + std::to_string(status) + ")";
        }
    }
    if (!ended)
        return where + "no end of track";
    return {};
}

} // namespace

std::string midiFault(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size == 0)
        return "the file is empty";
    if (size > maxTuneBytes)
        return "the file is larger than " + std::to_string(maxTuneBytes) + " bytes";
    if (size < 14 || bytes.substr(0, 4) != "MThd")
        return "not a standard MIDI file (no MThd header)";
    // The synthesiser reads a six-byte header and nothing more, so no other length is accepted.
    if (big32(data + 4) != 6)
        return "a MIDI header of the wrong length";
    const unsigned format = big16(data + 8);
    const unsigned tracks = big16(data + 10);
    const unsigned division = big16(data + 12);
    if (format > 2)
        return "an unknown MIDI format " + std::to_string(format);
    if (tracks == 0 || (format == 0 && tracks != 1))
        return "a track count of " + std::to_string(tracks) + " for MIDI format " + std::to_string(format);
    if (division & 0x8000)
        return "SMPTE timing, which the synthesiser does not play";
    if (division == 0)
        return "zero ticks per quarter note";

    unsigned found = 0;
    TrackSummary summary;
    std::uint64_t longest = 0;
    for (std::size_t pos = 14; pos < size;) {
        if (size - pos < 8)
            return "a chunk header cut short";
        for (int i = 0; i < 4; ++i) {
            if (data[pos + i] < 0x20 || data[pos + i] > 0x7E)
                return "a chunk with an unreadable name";
        }
        const std::uint32_t length = big32(data + pos + 4);
        if (length > size - pos - 8)
            return "a chunk runs past the end of the file";
        if (bytes.substr(pos, 4) == "MTrk") {
            ++found;
            if (found > tracks)
                return "more tracks than the header counts";
            summary.ticks = 0;
            if (std::string fault = checkTrack(data + pos + 8, length, int(found), summary); !fault.empty())
                return fault;
            longest = std::max(longest, summary.ticks);
        }
        pos += 8 + length;
    }
    if (found < tracks)
        return "the header counts " + std::to_string(tracks) + " tracks, the file holds " + std::to_string(found);
    if (!summary.sounds)
        return "no note is ever played";
    if (longest == 0)
        return "the tune lasts no time at all";
    return {};
}

} // namespace thwonk
