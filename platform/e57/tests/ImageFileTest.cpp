/*
 * Tests how E57 files open from disk and from memory, which error code a damaged header or
 * unsuitable XML gives, how objects behave once their file is closed, and what an exception
 * reports. The header cases damage copies of one small good file, while the XML cases wrap a text
 * of their own in a complete file. Most checks turn exceptions into codes with errorOf, so a table
 * row needs just an input and the code expected.
 */
#include "platform/e57/tests/E57TestSupport.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace e57::test {
namespace {

std::vector<std::byte> smallFile() {
    ScanSpec scan;
    scan.fields = {Field::real("cartesianX", {1, 2, 3})};
    FileSpec spec;
    spec.scans = {scan};
    return testing::writeE57(spec).bytes;
}

// Writes lowest byte first, as the header stores its numbers. The offset is physical and not
// checked: all eight bytes must lie inside the vector, and a number that ran into a page checksum
// would be spoilt when the checksums are renewed.
void putU64(std::vector<std::byte>& bytes, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        bytes[at + i] = static_cast<std::byte>(v >> (8 * i));
    }
}

// The process id keeps test processes running at the same time from using each other's files.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

TEST(ImageFile, OpensFromFileAndFromMemoryAlike) {
    const std::vector<std::byte> bytes = smallFile();
    const std::string path = tempPath("e57-open.e57");
    {
        // The block ends the stream's life, so all bytes are written out before the file is opened
        // for reading.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ImageFile fromFile(path, "r");
    ImageFile fromMemory = openBytes(bytes);
    EXPECT_TRUE(fromFile.isOpen());
    EXPECT_FALSE(fromFile.isWritable());
    EXPECT_EQ(fromFile.fileName(), path);
    // The same checks run on both, and between them they look up root children with and without
    // the leading slash.
    for (ImageFile* f : {&fromFile, &fromMemory}) {
        EXPECT_EQ(StringNode(f->root().get("/formatName")).value(), "ASTM E57 3D Imaging Data File");
        EXPECT_EQ(IntegerNode(f->root().get("versionMajor")).value(), 1);
        EXPECT_EQ(readColumns(*f, 0, {"cartesianX"}).reals["cartesianX"], (std::vector<double>{1, 2, 3}));
    }
    // Closed before the file is removed, and the object must then say so.
    fromFile.close();
    EXPECT_FALSE(fromFile.isOpen());
    std::filesystem::remove(path);
}

TEST(ImageFile, MapsDriveLettersLikeEveryFileTheSystemOpens) {
    // Declared before the ImageFile, so it is destroyed after it and the drive root stays in place
    // while the file is open.
    const tvx::test::ScratchEnvironment environment;
    const std::filesystem::path root = environment.driveRoot();
    // Drive C is the folder "C" under the drive root, and the rest of the path follows with its
    // backslashes as folder separators.
    std::filesystem::create_directories(root / "C" / "QZTemp");
    const std::vector<std::byte> bytes = smallFile();
    {
        std::ofstream out(root / "C" / "QZTemp" / "Cloud.e57", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ImageFile f("C:\\QZTemp\\Cloud.e57", "r");
    // The name stays as the caller gave it, not as the path it was mapped to.
    EXPECT_EQ(f.fileName(), "C:\\QZTemp\\Cloud.e57");
    EXPECT_EQ(VectorNode(f.root().get("data3D")).childCount(), 1);
}

TEST(ImageFile, OpenErrors) {
    const std::string missing = tempPath("e57-missing");
    EXPECT_EQ(errorOf([&] { ImageFile f(missing, "r"); }), E57_ERROR_OPEN_FAILED);
    // A folder exists but cannot be read as a file, and gives the same code as a missing one.
    EXPECT_EQ(errorOf([&] { ImageFile f(std::filesystem::temp_directory_path().string(), "r"); }),
              E57_ERROR_OPEN_FAILED);
    // The path is missing here too, yet the mode decides the code, so it is judged before the file
    // is opened. Writing is a known mode that is not implemented, whereas "rw" is not a mode at
    // all.
    EXPECT_EQ(errorOf([&] { ImageFile f(missing, "w"); }), E57_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(errorOf([&] { ImageFile f(missing, "rw"); }), E57_ERROR_BAD_API_ARGUMENT);
}

TEST(ImageFile, HeaderChecks) {
    const std::vector<std::byte> good = smallFile();
    struct Case {
        const char* name;
        std::function<void(std::vector<std::byte>&)> damage;
        // Set when the damage has to get past the page checksum to be judged for itself. It stays
        // off where the checksum error is the expected result, and where the signature or file
        // size is refused anyway.
        bool fixChecksums;
        ErrorCode expected;
    };
    // Header offsets: 0 signature, 8 major version, 12 minor version, 16 physical length, 24 XML
    // offset, 32 XML length, 40 page size. The stored length shows the order of checks: with
    // checksums renewed, a wrong one is a length error, but changed at byte 17 without renewal it
    // is a checksum error. Offset 1022 lies in the first page's checksum, which starts at 1020. An
    // XML length of zero passes the header checks and fails in the parser, which finds no root
    // element.
    const Case cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, false, E57_ERROR_BAD_FILE_SIGNATURE},
        {"seven bytes", [](auto& b) { b.resize(7); }, false, E57_ERROR_BAD_FILE_SIGNATURE},
        {"signature only", [](auto& b) { b.resize(8); }, false, E57_ERROR_BAD_FILE_LENGTH},
        {"wrong signature", [](auto& b) { b[4] = std::byte{'X'}; }, true, E57_ERROR_BAD_FILE_SIGNATURE},
        {"major version 2", [](auto& b) { b[8] = std::byte{2}; }, true, E57_ERROR_UNKNOWN_FILE_VERSION},
        {"minor version 1", [](auto& b) { b[12] = std::byte{1}; }, true, E57_ERROR_UNKNOWN_FILE_VERSION},
        {"physical length one page more", [](auto& b) { putU64(b, 16, b.size() + 1024); }, true,
         E57_ERROR_BAD_FILE_LENGTH},
        {"file one byte longer", [](auto& b) { b.push_back(std::byte{0}); }, false,
         E57_ERROR_BAD_FILE_LENGTH},
        {"file not whole pages",
         [](auto& b) {
             // File and stored length shrink together, so they still agree and the rule that a
             // file consists of whole pages is the one broken.
             b.resize(b.size() - 10);
             putU64(b, 16, b.size());
         },
         false, E57_ERROR_BAD_FILE_LENGTH},
        {"page size 2048", [](auto& b) { putU64(b, 40, 2048); }, true, E57_ERROR_BAD_FILE_LENGTH},
        {"XML offset past the end", [](auto& b) { putU64(b, 24, b.size() + 100); }, true,
         E57_ERROR_BAD_FILE_LENGTH},
        {"XML offset in a checksum", [](auto& b) { putU64(b, 24, 1022); }, true, E57_ERROR_BAD_FILE_LENGTH},
        {"XML offset inside the header", [](auto& b) { putU64(b, 24, 10); }, true, E57_ERROR_BAD_FILE_LENGTH},
        {"XML length past the end", [](auto& b) { putU64(b, 32, b.size()); }, true,
         E57_ERROR_BAD_FILE_LENGTH},
        {"XML length 2^64-1", [](auto& b) { putU64(b, 32, ~uint64_t(0)); }, true, E57_ERROR_BAD_FILE_LENGTH},
        {"XML length zero", [](auto& b) { putU64(b, 32, 0); }, true, E57_ERROR_XML_PARSER},
        {"header checksum", [](auto& b) { b[1023] ^= std::byte{1}; }, false, E57_ERROR_BAD_CHECKSUM},
        {"length byte changed", [](auto& b) { b[17] ^= std::byte{0x80}; }, false, E57_ERROR_BAD_CHECKSUM},
        {"XML byte changed", [](auto& b) { b[300] ^= std::byte{1}; }, false, E57_ERROR_BAD_CHECKSUM},
        {"not E57 at all", [](auto& b) { b.assign(2048, std::byte{'x'}); }, false,
         E57_ERROR_BAD_FILE_SIGNATURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::byte> bytes = good;
        // Damage first, checksums second: the other way round, the change would leave the page
        // with a wrong checksum.
        c.damage(bytes);
        if (c.fixChecksums) {
            testing::updateChecksums(bytes);
        }
        // The opened file is dropped at once, since these checks happen on opening and no record
        // is read.
        EXPECT_EQ(errorOf([&] { openBytes(bytes); }), c.expected);
    }
}

TEST(ImageFile, XmlChecks) {
    const std::string head =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<e57Root type="Structure" xmlns="http://www.astm.org/COMMIT/E57/2010-e57-v1.0">)";
    const std::string tail = "</e57Root>";
    // 300 nested elements, all properly closed. The text is well formed, so the refusal is for its
    // depth and carries the format code, not the parser's.
    std::string deep = head;
    for (int i = 0; i < 300; ++i) {
        deep += "<a type=\"Structure\">";
    }
    for (int i = 0; i < 300; ++i) {
        deep += "</a>";
    }
    deep += tail;
    struct Case {
        const char* name;
        std::string xml;
        ErrorCode expected;
    };
    // Text that is not well-formed XML gives the parser code; well-formed XML that breaks the E57
    // rules gives the format code. A document type declaration belongs to the second kind, so its
    // entities are not accepted even though XML allows them. The integer 9223372036854775808 is
    // 2^63, one more than int64 holds, and 1e400 is beyond the largest double, about 1.8e308. The
    // minimal case shows that head and tail are accepted by themselves, so the other rows fail for
    // what they add or replace.
    const Case cases[] = {
        {"minimal", head + tail, E57_SUCCESS},
        {"not XML", "hello", E57_ERROR_XML_PARSER},
        {"unclosed element", head + "<a type=\"Integer\">1", E57_ERROR_XML_PARSER},
        {"text after the root", head + tail + "junk", E57_ERROR_XML_PARSER},
        {"wrong root name", R"(<root type="Structure"/>)", E57_ERROR_BAD_XML_FORMAT},
        {"root not a structure", R"(<e57Root type="Vector"/>)", E57_ERROR_BAD_XML_FORMAT},
        {"no type", head + "<a/>" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"unknown type", head + R"(<a type="Complex"/>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"integer text", head + R"(<a type="Integer">12x</a>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"integer too big", head + R"(<a type="Integer">9223372036854775808</a>)" + tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"integer with a fraction", head + R"(<a type="Integer">1.5</a>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"float text", head + R"(<a type="Float">1.0.0</a>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"float out of range", head + R"(<a type="Float">1e400</a>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"bad precision", head + R"(<a type="Float" precision="half"/>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"bad minimum", head + R"(<a type="Integer" minimum="low"/>)" + tail, E57_ERROR_BAD_XML_FORMAT},
        {"duplicate names", head + R"(<a type="Integer"/><a type="Float"/>)" + tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"child of a value", head + R"(<a type="Integer"><b type="Integer"/></a>)" + tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"compressed vector without prototype",
         head + R"(<p type="CompressedVector" fileOffset="48" recordCount="0"/>)" + tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"compressed vector without record count",
         head + R"(<p type="CompressedVector" fileOffset="48"><prototype type="Structure"/></p>)" + tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"negative record count",
         head +
             R"(<p type="CompressedVector" fileOffset="48" recordCount="-1"><prototype type="Structure"/></p>)" +
             tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"record count above int64",
         head +
             R"(<p type="CompressedVector" fileOffset="48" recordCount="9223372036854775808">)"
             R"(<prototype type="Structure"/></p>)" +
             tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"stray child of a compressed vector",
         head +
             R"(<p type="CompressedVector" fileOffset="48" recordCount="0"><prototype type="Structure"/>)"
             R"(<x type="Integer"/></p>)" +
             tail,
         E57_ERROR_BAD_XML_FORMAT},
        {"document type declaration",
         R"(<?xml version="1.0"?><!DOCTYPE e57Root [<!ENTITY a "aaaaaaaaaa">]><e57Root type="Structure">&a;</e57Root>)",
         E57_ERROR_BAD_XML_FORMAT},
        {"nested too deep", deep, E57_ERROR_BAD_XML_FORMAT},
        {"blob is kept", head + R"(<b type="Blob" fileOffset="48" length="0"/>)" + tail, E57_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is placed in a file with a valid header and checksums, so the XML alone decides
        // the result.
        EXPECT_EQ(errorOf([&] { openBytes(testing::fileWithXml(c.xml)); }), c.expected);
    }
}

TEST(ImageFile, ClosedFileRefusesEveryUse) {
    // The nodes, the buffer and the reader are made while the file is open, because afterwards
    // they could not be obtained. They outlive the close as objects, but using them must fail with
    // a code.
    ImageFile f = openBytes(smallFile());
    StructureNode root = f.root();
    Node data3D = root.get("data3D");
    std::vector<double> x(10);
    CompressedVectorNode points = pointsOf(f, 0);
    CompressedVectorReader reader =
        points.reader({SourceDestBuffer(f, "cartesianX", x.data(), x.size(), true)});
    f.close();
    f.close(); // closing twice is harmless
    EXPECT_EQ(errorOf([&] { f.root(); }), E57_ERROR_IMAGEFILE_NOT_OPEN);
    // Nodes taken earlier depend on the open file even for simple questions such as a child count
    // or a type.
    EXPECT_EQ(errorOf([&] { (void)root.childCount(); }), E57_ERROR_IMAGEFILE_NOT_OPEN);
    EXPECT_EQ(errorOf([&] { (void)data3D.type(); }), E57_ERROR_IMAGEFILE_NOT_OPEN);
    // The reader was not closed itself, so the code names the file and not the reader.
    EXPECT_EQ(errorOf([&] { reader.read(); }), E57_ERROR_IMAGEFILE_NOT_OPEN);
    // A new buffer is refused as well, already in its constructor.
    EXPECT_EQ(errorOf([&] { SourceDestBuffer(f, "cartesianX", x.data(), x.size()); }),
              E57_ERROR_IMAGEFILE_NOT_OPEN);
}

TEST(E57Exception, ReportNamesTheErrorTheContextAndTheReportingFunction) {
    try {
        // A full page of zero bytes is long enough for a header, so the signature is what fails.
        openBytes(std::vector<std::byte>(1024));
        // Reached only if opening succeeds; without it the test would pass with nothing checked.
        FAIL() << "no exception";
    } catch (const E57Exception& e) {
        EXPECT_EQ(e.errorCode(), E57_ERROR_BAD_FILE_SIGNATURE);
        // A file opened from memory has no path, so the context carries a fixed name in its place.
        EXPECT_NE(e.context().find("fileName=<memory>"), std::string::npos) << e.context();
        EXPECT_NE(std::string(e.what()).find(errorCodeToString(E57_ERROR_BAD_FILE_SIGNATURE)),
                  std::string::npos);
        std::ostringstream out;
        // The report goes to the stream passed in and must contain the reporting function and the
        // full context.
        e.report(__FILE__, __LINE__, "CBrivoDlg::ReadFile", out);
        const std::string text = out.str();
        EXPECT_NE(text.find("e57 exception"), std::string::npos) << text;
        EXPECT_NE(text.find("CBrivoDlg::ReadFile"), std::string::npos) << text;
        EXPECT_NE(text.find(e.context()), std::string::npos) << text;
    }
}

TEST(E57Exception, ReportGoesToStandardOutputByDefault) {
    // Built directly, so no file is needed to test the report.
    const E57Exception e(E57_ERROR_PATH_UNDEFINED, "pathName=\"zMaximum\"");
    ::testing::internal::CaptureStdout();
    e.report(nullptr, 0, "ReadScanHeader");
    // Ends the capture before the checks, so messages of a failing check are not swallowed by it.
    const std::string text = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("zMaximum"), std::string::npos);
    EXPECT_NE(text.find("ReadScanHeader"), std::string::npos);
}

} // namespace
} // namespace e57::test
