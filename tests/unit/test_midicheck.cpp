// The tune file checker: every damaged or unplayable file is refused with its fault, every good one passes.
#include "media/midicheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

using namespace thwonk;

namespace {

std::string shipped(int n)
{
    std::ifstream in(THWONK_SOURCE_DIR "/music/music" + std::to_string(n) + ".mid", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string be(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += char(value >> (8 * i) & 0xFF);
    return out;
}

std::string header(int format, int tracks, int division = 480) { return "MThd" + be(6, 4) + be(format, 2) + be(tracks, 2) + be(division, 2); }
std::string chunk(const std::string& id, const std::string& body) { return id + be(std::uint32_t(body.size()), 4) + body; }
std::string track(const std::string& events) { return chunk("MTrk", events); }
std::string bytes(std::initializer_list<int> values) { return std::string(values.begin(), values.end()); }

// One middle C for a quarter note (480 ticks), then the end of the track.
const std::string note = bytes({0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0});
const std::string end = bytes({0, 0xFF, 0x2F, 0});
const std::string minimal = header(0, 1) + track(note + end);

std::string randomBytes()
{
    std::mt19937 generator(7);
    std::string out(2000, '\0');
    for (char& c : out)
        c = char(generator());
    return out;
}

struct Damaged {
    const char* name;
    std::string bytes;
    const char* fault; // words the reason must contain
};

} // namespace

TEST(MidiCheck, RefusesEveryDamagedOrUnplayableFileSayingWhy)
{
    const std::string tune = shipped(1);
    ASSERT_GT(tune.size(), 300u);
    const Damaged cases[] = {
        {"empty", "", "empty"},
        {"first 40 bytes of a tune", tune.substr(0, 40), "past the end"},
        {"first 300 bytes of a tune", tune.substr(0, 300), "past the end"},
        {"random bytes", randomBytes(), "MThd"},
        {"header then garbage", header(1, 2) + "\x13\x80garbage garbage garbage", "unreadable name"},
        {"header cut short", minimal.substr(0, 12), "MThd"},
        {"header of another length", "MThd" + be(8, 4) + be(0, 2) + be(1, 2) + be(480, 2) + be(0, 2) + track(note + end), "header of the wrong length"},
        {"format 3", header(3, 1) + track(note + end), "format 3"},
        {"format 0 with two tracks", header(0, 2) + track(note + end) + track(note + end), "track count"},
        {"no tracks", header(1, 0), "track count"},
        {"SMPTE timing", header(0, 1, 0xE728) + track(note + end), "SMPTE"},
        {"zero ticks per quarter", header(0, 1, 0) + track(note + end), "zero ticks"},
        {"track longer than the file", header(0, 1) + "MTrk" + be(500, 4) + note + end, "past the end of the file"},
        {"fewer tracks than counted", header(1, 2) + track(note + end), "counts 2 tracks"},
        {"more tracks than counted", header(1, 1) + track(note + end) + track(note + end), "more tracks"},
        {"data byte with no status", header(0, 1) + track(bytes({0, 60, 100}) + note + end), "no running status"},
        {"running status after a meta event", header(0, 1) + track(note + bytes({0, 0xFF, 0x01, 1, 'x', 0, 62, 100}) + end), "no running status"},
        {"status byte inside a note", header(0, 1) + track(bytes({0, 0x90, 60, 0x90}) + note + end), "status byte among its data"},
        {"note cut by the track's end", header(0, 1) + track(note + bytes({0, 0x90, 60})), "past the end of the track"},
        {"five-byte delta time", header(0, 1) + track(bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}) + end), "longer than four bytes"},
        {"meta event longer than its track", header(0, 1) + track(note + bytes({0, 0xFF, 0x01, 50, 'x'})), "past the end of the track"},
        {"system exclusive longer than its track", header(0, 1) + track(note + bytes({0, 0xF0, 50, 0x7E})), "past the end of the track"},
        {"tempo of two bytes", header(0, 1) + track(bytes({0, 0xFF, 0x51, 2, 7, 0xA1}) + note + end), "tempo event of the wrong length"},
        {"tempo of zero", header(0, 1) + track(bytes({0, 0xFF, 0x51, 3, 0, 0, 0}) + note + end), "tempo of zero"},
        {"end of track with data", header(0, 1) + track(note + bytes({0, 0xFF, 0x2F, 1, 0})), "end of track event of the wrong length"},
        {"system common message", header(0, 1) + track(bytes({0, 0xF2, 0, 0}) + note + end), "does not allow"},
        {"no end of track", header(0, 1) + track(note), "no end of track"},
        {"events after the end of track", header(0, 1) + track(note + end + note), "follow the end of track"},
        {"no note at all", header(0, 1) + track(bytes({0x83, 0x60, 0xFF, 0x2F, 0})), "no note"},
        {"silent note-ons only", header(0, 1) + track(bytes({0, 0x90, 60, 0, 0x83, 0x60, 0xFF, 0x2F, 0})), "no note"},
        {"tune of no length", header(0, 1) + track(bytes({0, 0x90, 60, 100, 0, 0x80, 60, 0}) + end), "no time"},
        {"larger than any tune", header(0, 1) + track(note + end) + chunk("XFIL", std::string(maxTuneBytes, '\0')), "larger than"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = midiFault(c.bytes);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << "reason given: \"" << fault << '"';
    }
}

TEST(MidiCheck, AcceptsWellFormedTunes)
{
    const std::string twoNotesByRunningStatus = bytes({0, 0x90, 60, 100, 0x83, 0x60, 64, 100, 0x83, 0x60, 60, 0, 0, 64, 0});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one note", minimal},
        {"running status", header(0, 1) + track(twoNotesByRunningStatus + end)},
        {"format 1: tempo track, unknown chunk, note track",
         header(1, 2) + track(bytes({0, 0xFF, 0x51, 3, 7, 0xA1, 0x20}) + end) + chunk("XYZW", "ab") + track(note + end)},
        {"format 2, system exclusive, program change", header(2, 1) + track(bytes({0, 0xF0, 2, 0x7E, 0xF7, 0, 0xC0, 5}) + note + end)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(midiFault(c.bytes), "") << c.name;
    for (int n = 1; n <= 17; ++n)
        EXPECT_EQ(midiFault(shipped(n)), "") << "music" << n << ".mid";
}
