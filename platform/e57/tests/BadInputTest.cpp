// Bad input of every kind gives an E57Exception: truncated files, changed bytes anywhere (with the
// checksums left wrong, and with them made right again so the damage reaches the parsers), and
// specific inconsistencies in section headers and packets.
#include "platform/e57/tests/E57TestSupport.h"
#include "platform/e57/tests/ReadEverything.h"

#include <gtest/gtest.h>

#include <map>

namespace e57::test {
namespace {

// Two scans, several packets each (one with an index packet and empty packets), three pages.
testing::WrittenFile sweepFile() {
    ScanSpec a;
    std::vector<double> x;
    std::vector<int64_t> state, red;
    // Sixty records: x runs from 0 to 29.5, state cycles through 0, 1 and 2, and red runs from 0
    // to 236, within the bounds declared below.
    for (int i = 0; i < 60; ++i) {
        x.push_back(i * 0.5);
        state.push_back(i % 3);
        red.push_back(i * 4);
    }
    a.fields = {Field::real("cartesianX", x), Field::integer("cartesianInvalidState", 0, 2, state),
                Field::scaledInteger("colorRed", 0, 255, 0.5, 1, red)};
    a.packets = {16, true, 2, true};
    a.pose = testing::Pose{};
    ScanSpec b;
    // Takes the first 20 x values. They are multiples of 0.5, so single precision holds them
    // exactly.
    b.fields = {Field::real("intensity", std::vector<double>(x.begin(), x.begin() + 20), FieldType::Float)};
    b.packets.recordsPerPacket = 8;
    FileSpec spec;
    spec.scans = {a, b};
    return testing::writeE57(spec);
}

// A page of 1024 bytes has 1020 bytes of data and then a 4-byte checksum, and logical offsets
// count the data alone. Physical 1030 is byte 6 of the second page, so logical 1026. The offset
// must not lie in a checksum: 1021 would give the same result as 1025.
uint64_t logicalOf(uint64_t physical) {
    return physical / 1024 * 1020 + physical % 1024;
}

// Sets a byte at `delta` logical bytes after a physical offset.
void poke(std::vector<std::byte>& bytes, uint64_t physical, uint64_t delta, uint8_t value) {
    // Adding delta to the logical offset steps over checksums: 4 bytes after physical 1018 is
    // logical 1022, which is physical 1026. An offset past the end throws from at().
    bytes.at(testing::physicalOffset(logicalOf(physical) + delta)) = std::byte{value};
}

// Opening reports damage by an exception and readEverything by its return value; both end up as
// one code here. Exceptions of other types pass through and fail the test.
ErrorCode openAndReadEverything(const std::vector<std::byte>& bytes) {
    try {
        ImageFile f = openBytes(bytes);
        return readEverything(f, 13, UINT64_MAX);
    } catch (const E57Exception& e) {
        return e.errorCode();
    }
}

TEST(BadInput, EveryTruncationIsRefused) {
    const std::vector<std::byte> good = sweepFile().bytes;
    // Shows that the whole file reads without error, so the failures below come from the cut.
    ASSERT_EQ(openAndReadEverything(good), E57_SUCCESS);
    for (size_t size = 0; size < good.size(); ++size) {
        // A separate vector of the cut size lets a sanitizer notice a read past the cut, which
        // would go unseen inside the full buffer.
        const std::vector<std::byte> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        const ErrorCode e = openAndReadEverything(cut);
        // Both codes are possible because the signature needs 8 bytes: 7 bytes fail on the
        // signature, 8 bytes on the length.
        ASSERT_TRUE(e == E57_ERROR_BAD_FILE_SIGNATURE || e == E57_ERROR_BAD_FILE_LENGTH) << size << ": " << e;
    }
}

TEST(BadInput, EveryChangedByteFailsItsChecksum) {
    const std::vector<std::byte> good = sweepFile().bytes;
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<std::byte> bad = good;
        // One flipped bit always changes a CRC, and a flip in the stored checksum breaks the match
        // as well. The test therefore also shows that reading everything verifies all pages.
        bad[at] ^= std::byte{0x10};
        const ErrorCode e = openAndReadEverything(bad);
        // A changed signature or length is seen before any checksum.
        if (at < 48) {
            ASSERT_NE(e, E57_SUCCESS) << at;
        } else {
            ASSERT_EQ(e, E57_ERROR_BAD_CHECKSUM) << at;
        }
    }
}

TEST(BadInput, ChangedBytesWithRightChecksumsNeverCrash) {
    const std::vector<std::byte> good = sweepFile().bytes;
    std::map<ErrorCode, int> outcomes;
    for (size_t at = 0; at < good.size(); ++at) {
        if (at % 1024 >= 1020) {
            continue; // the checksums themselves are rewritten
        }
        // Tries the lowest bit, the highest bit and all bits of the byte, each on a fresh copy so
        // that damage does not add up.
        for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<std::byte> bad = good;
            bad[at] ^= std::byte{mask};
            testing::updateChecksums(bad);
            ++outcomes[openAndReadEverything(bad)];
        }
    }
    // Most changes hit values or the XML; some are refused, none crash (the sanitizers watch).
    EXPECT_GT(outcomes[E57_SUCCESS], 0);
    // The codes are added because damaged XML may fail in the parser or in the later format
    // checks. A code that did not occur counts as 0.
    EXPECT_GT(outcomes[E57_ERROR_XML_PARSER] + outcomes[E57_ERROR_BAD_XML_FORMAT], 0);
    EXPECT_GT(outcomes[E57_ERROR_BAD_CV_PACKET] + outcomes[E57_ERROR_BAD_CV_HEADER], 0);
}

TEST(BadInput, InconsistentSectionHeadersAndPackets) {
    const testing::WrittenFile good = sweepFile();
    const testing::SectionLayout& s = good.scans[0];
    // Apart from the case about the first packet, packet damage goes here, so the reader meets it
    // after an intact data packet.
    const uint64_t second = s.dataPacketPhysicalOffsets[1];
    const std::string xml = testing::xmlText(good);
    // Replaces the first match, which belongs to the first scan wherever both scans have the text.
    // If nothing matches, the expectation names the text and replace then throws.
    const auto withXml = [&](const std::string& from, const std::string& to) {
        std::string text = xml;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        return testing::withXml(good, text).bytes;
    };
    // Checksums are renewed after the damage; otherwise the cases would end in a checksum error
    // before the header or packet is examined.
    const auto damaged = [&](const std::function<void(std::vector<std::byte>&)>& damage) {
        std::vector<std::byte> bytes = good.bytes;
        damage(bytes);
        testing::updateChecksums(bytes);
        return bytes;
    };
    const auto u64 = [&](uint64_t physical, uint64_t delta, uint64_t value) {
        return damaged([=](std::vector<std::byte>& b) {
            // Lowest byte first, the byte order of E57 binary fields. Each byte goes through poke,
            // so the value may cross a page boundary.
            for (int i = 0; i < 8; ++i) {
                poke(b, physical, delta + i, static_cast<uint8_t>(value >> (8 * i)));
            }
        });
    };
    // Picks out the first scan, as the second has 20 records.
    const std::string records = "recordCount=\"60\"";
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
        ErrorCode expected;
    };
    // Section header fields are at logical offsets 0 (id), 8 (length) and 16 (data offset). In a
    // data packet, 0 is the type, 2 the length minus one, 4 the bytestream count and 6 the first
    // buffer length. A count of 2 contradicts the three fields of the prototype. Raising a maximum
    // from 2 to 1000 widens a value from 2 to 10 bits, so the 120 bits written for 60 records run
    // out.
    const Case cases[] = {
        {"sectionId 2", damaged([&](auto& b) { poke(b, s.sectionPhysicalOffset, 0, 2); }),
         E57_ERROR_BAD_CV_HEADER},
        {"section length 0", u64(s.sectionPhysicalOffset, 8, 0), E57_ERROR_BAD_CV_HEADER},
        {"section length past the file", u64(s.sectionPhysicalOffset, 8, 1u << 20), E57_ERROR_BAD_CV_HEADER},
        {"section length 2^64-1", u64(s.sectionPhysicalOffset, 8, ~uint64_t(0)), E57_ERROR_BAD_CV_HEADER},
        {"data offset 0", u64(s.sectionPhysicalOffset, 16, 0), E57_ERROR_BAD_CV_HEADER},
        {"data offset in a checksum", u64(s.sectionPhysicalOffset, 16, 1021), E57_ERROR_BAD_CV_HEADER},
        {"data offset past the section", u64(s.sectionPhysicalOffset, 16, good.bytes.size() - 2),
         E57_ERROR_BAD_CV_HEADER},
        {"first packet an index packet", damaged([&](auto& b) { poke(b, s.dataPhysicalOffset, 0, 0); }),
         E57_ERROR_BAD_CV_PACKET},
        {"unknown packet type", damaged([&](auto& b) { poke(b, second, 0, 7); }), E57_ERROR_BAD_CV_PACKET},
        {"packet longer than the section", damaged([&](auto& b) {
             // The field holds the length minus one, so 0xFFFF claims a packet of 65536 bytes.
             poke(b, second, 2, 0xFF);
             poke(b, second, 3, 0xFF);
         }),
         E57_ERROR_BAD_CV_PACKET},
        {"bytestream count 2", damaged([&](auto& b) { poke(b, second, 4, 2); }), E57_ERROR_BAD_CV_PACKET},
        {"bytestream count 65535", damaged([&](auto& b) {
             poke(b, second, 4, 0xFF);
             poke(b, second, 5, 0xFF);
         }),
         E57_ERROR_BAD_CV_PACKET},
        {"buffers longer than the packet", damaged([&](auto& b) {
             // Claims 0xFFF0, or 65520, bytes for the first buffer alone.
             poke(b, second, 6, 0xF0);
             poke(b, second, 7, 0xFF);
         }),
         E57_ERROR_BAD_CV_PACKET},
        {"data packet of 4 bytes", damaged([&](auto& b) {
             // A stored 3 means 4 bytes, less than the 6 bytes of the fixed data packet header.
             poke(b, second, 2, 3);
             poke(b, second, 3, 0);
         }),
         E57_ERROR_BAD_CV_PACKET},
        {"one record more than the streams hold", withXml(records, "recordCount=\"61\""),
         E57_ERROR_BAD_CV_PACKET},
        {"2^62 records", withXml(records, "recordCount=\"4611686018427387904\""), E57_ERROR_BAD_CV_HEADER},
        {"fileOffset in a checksum", withXml("fileOffset=\"48\"", "fileOffset=\"1020\""),
         E57_ERROR_BAD_CV_HEADER},
        {"fileOffset past the file", withXml("fileOffset=\"48\"", "fileOffset=\"99999999\""),
         E57_ERROR_BAD_CV_HEADER},
        {"fileOffset 2^64-1", withXml("fileOffset=\"48\"", "fileOffset=\"18446744073709551615\""),
         E57_ERROR_BAD_CV_HEADER},
        {"a field made wider than written", withXml(R"(maximum="2")", R"(maximum="1000")"),
         E57_ERROR_BAD_CV_PACKET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened outside any catch, so a case also fails if the damage already stops the file from
        // opening instead of showing up on reading.
        ImageFile f = openBytes(c.bytes);
        EXPECT_EQ(readEverything(f, 13, UINT64_MAX), c.expected);
    }
}

} // namespace
} // namespace e57::test

namespace e57::test {
namespace {

TEST(BadInput, AReaderThatFailedStaysClosed) {
    const testing::WrittenFile good = sweepFile();
    std::string xml = testing::xmlText(good);
    // 16 is the length of the text replaced. The XML now promises one record more than the streams
    // hold.
    xml.replace(xml.find("recordCount=\"60\""), 16, "recordCount=\"61\"");
    ImageFile f = openBytes(testing::withXml(good, xml).bytes);
    std::vector<double> x(7);
    CompressedVectorReader reader =
        pointsOf(f, 0).reader({SourceDestBuffer(f, "cartesianX", x.data(), x.size())});
    ErrorCode failure = E57_SUCCESS;
    // 61 records through a buffer of 7 take nine reads, so 20 is enough to reach the failure and
    // still ends the loop if none comes.
    for (int i = 0; i < 20 && failure == E57_SUCCESS; ++i) {
        failure = errorOf([&] { reader.read(); });
    }
    EXPECT_EQ(failure, E57_ERROR_BAD_CV_PACKET);
    EXPECT_FALSE(reader.isOpen());
    // The second read reports the closed reader, not the packet error again.
    EXPECT_EQ(errorOf([&] { reader.read(); }), E57_ERROR_READER_NOT_OPEN);
}

} // namespace
} // namespace e57::test
