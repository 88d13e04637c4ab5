// The score table's file thwosco.dat: ten 32-byte records, place 1 first, each a 30-byte name and
// a 16-bit signed little-endian score. No header. Plus the ranking of a new score in the table.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace thwonk {

// A score file that cannot be opened, created, read or written.
class ScoreFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int recordLength = 32;
constexpr int nameLength = 30;
constexpr int tablePlaces = 10;

struct ScoreRecord {
    QString name;          // exactly 30 characters once fitted
    std::int16_t score = 0;
};

// A text fitted to 30 characters: cut after the 30th or filled up with spaces. Characters are
// counted whole, so a character outside the 16-bit range is never cut in half.
QString fitName(const QString& text);

// The 32 bytes of a record. Names are stored in ISO 8859-1, one byte a character; a character
// that the set lacks is stored as '?'.
QByteArray encodeRecord(const ScoreRecord& record);
// A record from up to 32 bytes; bytes missing at the end of the file read as 0.
ScoreRecord decodeRecord(const QByteArray& bytes);

// An empty entry: a place no save has written yet, 30 characters 0 and score 0.
ScoreRecord emptyEntry();
// The record that Reset writes: 28 full stops, two spaces, score 0.
ScoreRecord resetRecord();

// The score file as one channel: open, read or write records 1 to 10, close.
//
// What it guarantees:
// - Only the ten records, the first 320 bytes, are ever read; a file of any length shows and saves
//   in the same time and memory. A score file that is not a regular file once symlinks are followed
//   (a named pipe, a device) fails at openscores instead of blocking or reading without end.
// - In a folder that others than the player may write (group- or world-writable, or another
//   user's), a symlink in the file's place is followed only when it is the player's own or the
//   folder owner's, as the kernel's protected_symlinks rule would; any other link fails at
//   openscores before anything is opened or made through it. Each link on the way is judged so.
// - A missing file is made only where nothing is (O_EXCL): one that another player makes at the
//   same moment is opened, not made again, and a link put there is judged. A player's own link to
//   a missing file makes that file, as an open through the link would.
// - Writes are kept in memory until closescores, which writes them into the file itself: its
//   owner, group, mode and links stay as they were, every byte from offset 320 on stays unread and
//   untouched, and nothing is ever written beside it.
// - The records go out in one write at offset 0, inside the file's first 512-byte sector, then are
//   synced: a kill leaves the old table or the new one. A file shorter than the records is given
//   its room first, so the write cannot run out of space part way; the room reads as the bytes 0
//   that a short file's missing bytes read as anyway.
// - A save that fails puts the old bytes and the old length back as well as it can and throws
//   ScoreFileError naming the file and the cause; a save never reports success for bytes that did
//   not reach the file.
class ScoreFile {
public:
    explicit ScoreFile(QString path = QStringLiteral("thwosco.dat"));
    ~ScoreFile();
    ScoreFile(const ScoreFile&) = delete;
    ScoreFile& operator=(const ScoreFile&) = delete;

    // Opens the file for reading and writing, creating it empty when it is missing, and reads the
    // table.
    void openscores();
    // Record n (1..10); a record past the end of the file reads as an empty entry.
    ScoreRecord readscore(int n) const;
    // Writes record n (1..10), growing the file where it is shorter.
    void writescore(int n, const ScoreRecord& record);
    // Saves the written records, if any, and closes the file.
    void closescores();

    bool isOpen() const { return fd_ >= 0; }

private:
    int openTable() const;
    [[noreturn]] void failOpen(int error) const;
    void requireOpen(int n) const;
    void save(int file);
    void undo(int file, std::int64_t length, qsizetype written) const;
    [[noreturn]] void failSave(int error) const;

    QString path_;
    int fd_ = -1;
    QByteArray read_;  // the file's first bytes, up to 320, as openscores read them
    QByteArray table_; // the same with the writes applied
    bool written_ = false;
};

// The place 0..9 that a new score takes in a table sorted best first: the first whose score is
// strictly lower, so an equal score goes below the older entry. -1 when it takes none.
std::int16_t findPlace(const std::array<std::int16_t, tablePlaces>& topscores, std::int16_t score);

// Moves the entries from place newpos down one place, dropping the last, and puts the new entry
// at newpos.
void insertEntry(std::array<QString, tablePlaces>& topnames, std::array<std::int16_t, tablePlaces>& topscores,
                 std::int16_t newpos, const QString& name, std::int16_t score);

} // namespace thwonk
