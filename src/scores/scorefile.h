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

// The score file as one channel: open, read or write records 1 to 10, close. Writes are kept
// until closescores, which replaces the file in one step, so an interrupted save leaves the old
// table or the new one, never a mix; bytes after the ten records are kept as they were.
class ScoreFile {
public:
    explicit ScoreFile(QString path = QStringLiteral("thwosco.dat"));

    // Opens the file for reading and writing, creating it empty when it is missing.
    void openscores();
    // Record n (1..10); a record past the end of the file reads as an empty entry.
    ScoreRecord readscore(int n) const;
    // Writes record n (1..10), growing the file where it is shorter.
    void writescore(int n, const ScoreRecord& record);
    void closescores();

    bool isOpen() const { return open_; }

private:
    void requireOpen(int n) const;

    QString path_;
    QByteArray bytes_;
    bool open_ = false;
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
