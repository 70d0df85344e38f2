/*
 * Cuts the file into lines in a single pass, checking, counting and storing each record before the
 * next is looked at, and throws at the first one that breaks a rule. The counts gathered on the
 * way are compared with those of the T record, which ends the pass. Later code relies on these
 * checks when it turns sequence numbers into indices. The records hold views, so the text must
 * outlive them.
 */
#include "geometry/iges/detail/IgesRecords.h"

#include "geometry/iges/IgesError.h"

#include <optional>
#include <string>

namespace Geometry::IGS::detail {

namespace {

constexpr std::size_t kDataColumns = 72;
constexpr std::size_t kMinColumns = 79; // through the sixth digit of the sequence number

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// As scanf("%07u") reads: white space skipped, then up to seven digits; nothing without a digit.
std::optional<unsigned> sequenceNumber(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    // Seven digits reach 9999999 at most, so the value cannot overflow, and a number that fills
    // its field ends right before the next section letter.
    for (; digits < 7 && pos < text.size() && isDigit(text[pos]); ++digits, ++pos) {
        value = value * 10 + static_cast<unsigned>(text[pos] - '0');
    }
    return digits == 0 ? std::nullopt : std::optional<unsigned>(value);
}

// The T record's data: S, G, D and P each followed by its count ("%c%07u" four times).
void checkTerminate(const IgesRecord& t, const SectionCounts& counts) {
    const char letters[4] = {'S', 'G', 'D', 'P'};
    const unsigned expected[4] = {counts.start, counts.global, counts.directory, counts.parameter};
    // One position runs through all four pairs: in S0000001G0000003 the first count leaves it on
    // the G.
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (pos >= t.data.size() || t.data[pos] != letters[i]) {
            throw IgesError(t.line, std::string("T record: expected the letter ") + letters[i]);
        }
        ++pos;
        const auto count = sequenceNumber(t.data, pos);
        if (!count || *count != expected[i]) {
            throw IgesError(t.line, std::string("T record: the count of ") + letters[i] + " is not " +
                                        std::to_string(expected[i]));
        }
    }
}

} // namespace

IgesRecords splitRecords(std::string_view text) {
    IgesRecords out;
    SectionCounts& counts = out.counts;
    char previousSection = 0;
    unsigned previousSequence = 0;
    std::size_t offset = 0;
    for (std::size_t line = 1; offset < text.size(); ++line) {
        const std::size_t feed = text.find('\n', offset);
        // The last line may lack its line feed; the offset then moves to the end of the text and
        // the loop stops.
        const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        const std::string_view columns = text.substr(offset, end - offset);
        offset = feed == std::string_view::npos ? text.size() : feed + 1;
        if (columns.size() < kMinColumns) {
            throw IgesError(line, "a record has 80 columns, this line " + std::to_string(columns.size()));
        }
        IgesRecord record;
        record.section = columns[kDataColumns];
        record.data = columns.substr(0, kDataColumns);
        record.line = line;
        std::size_t pos = kDataColumns + 1;
        // Cut at column 80: after skipped blanks, digits from column 81 on could otherwise join
        // the number.
        const auto sequence = sequenceNumber(columns.substr(0, 80), pos);
        if (!sequence) {
            throw IgesError(line, "no sequence number in columns 74-80");
        }
        record.sequence = *sequence;
        // A change of letter starts again at 1, as in G1, G2, D1. The initial 0 equals no section
        // letter, so the first record must have number 1 as well.
        const unsigned expected = record.section == previousSection ? previousSequence + 1 : 1;
        if (record.sequence != expected) {
            throw IgesError(line, "sequence number " + std::to_string(record.sequence) + ", expected " +
                                      std::to_string(expected));
        }
        previousSection = record.section;
        previousSequence = record.sequence;
        switch (record.section) {
        case 'S':
            ++counts.start;
            break;
        case 'G':
            ++counts.global;
            break;
        case 'D':
            ++counts.directory;
            break;
        case 'P':
            ++counts.parameter;
            break;
        case 'T':
            // The T record itself is not counted, so the totals are complete here.
            checkTerminate(record, counts);
            // IgesDirectory makes one slot for every two D lines and indexes it with (sequence -
            // 1) / 2; an odd last line would fall outside its table.
            if (counts.directory % 2 != 0) {
                throw IgesError(line, "the directory has an odd number of lines");
            }
            out.records.push_back(record);
            return out;
        default:
            throw IgesError(line, std::string("unknown section letter '") + record.section + "'");
        }
        out.records.push_back(record);
    }
    throw IgesError(0, "no T record");
}

} // namespace Geometry::IGS::detail
