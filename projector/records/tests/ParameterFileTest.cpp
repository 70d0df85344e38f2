/*
 * Checks how a parameter file is loaded into a CParameter, from bytes in memory or from a path. A
 * file is N, K and then N words that correspond to the record's words 4 to N + 3, 3 x N + 6 bytes
 * in all; loading takes over those from word 9 on. The tests load into a Target, whose words
 * differ from the file, and compare it with an untouched record, so that even a partial write by a
 * refused load shows up.
 */
#include "projector/records/CParameter.h"
#include "projector/records/tests/ParameterSet.h"

#include "geometry/system/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Quorix::Device::Projector {
namespace {

using RecordBytes::FromHex;

// A record with the factory file's identifiers whose words 4 on differ from the file.
CParameter Target() {
    CParameter parameter = ParameterSet::Delivered();
    // Each word gets its own number in all three bytes, such as 09 09 09 for word 9 and 31 31 31
    // for word 49, so a word copied to the wrong place is noticed.
    for (DWORD word = 4; word < 50; ++word) {
        parameter.SetWord(word, 0x010101 * static_cast<LONG>(word));
    }
    return parameter;
}

// The length comes from a alone; b must be at least as long, which holds because both are records
// of one type with a fixed data length.
bool Unchanged(const CParameter& a, const CParameter& b) {
    return std::equal(a.Bytes().begin(), a.Bytes().end(), b.Bytes().begin());
}

TEST(ParameterFileTest, AFileReplacesWords9ToNPlus3AndKeepsTheOthers) {
    const CParameter before = Target();
    CParameter parameter = Target();
    const std::vector<BYTE> file = ParameterSet::FactoryFile();
    ASSERT_TRUE(parameter.Load(file));
    // Word w starts at byte 3 x w, so these 27 bytes are words 0 to 8. They stay even though the
    // file has its own words 4 to 8.
    EXPECT_TRUE(std::equal(parameter.GetData(), parameter.GetData() + 27, before.Bytes().begin()));
    // Words 9 to 40 from file offset 21 on.
    EXPECT_TRUE(std::equal(parameter.GetData() + 27, parameter.GetData() + 123, file.begin() + 21));
    // With N = 37 the file ends at word 40, so words 41 to 49, from byte 123 on, keep their
    // contents.
    EXPECT_TRUE(
        std::equal(parameter.GetData() + 123, parameter.GetData() + 150, before.Bytes().begin() + 123));
}

TEST(ParameterFileTest, RefusedFilesChangeNothing) {
    std::vector<BYTE> longer = ParameterSet::FactoryFile();
    longer.push_back(0);
    std::vector<BYTE> otherRecordId = ParameterSet::FactoryFile();
    // Bytes 3 to 5 are K; the middle one turns 0x7200 into 0x7300 while the size still fits N.
    otherRecordId[4] = 0x73;
    std::vector<BYTE> lengthTooBig =
        FromHex("2F0000 007200"); // L = 47: 3 x 42 bytes would pass the record's end
    // The 147 bytes fit L = 47, so the size check alone would let this file pass. Its last word
    // would be 47 + 3 = 50, but the record ends with word 49.
    lengthTooBig.resize(3 * 47 + 6, 0x11);
    // Read as a signed word this N is -1, for which 3 x N + 6 gives 3 and not the six bytes
    // present.
    std::vector<BYTE> lengthHuge = FromHex("FFFFFF 007200");
    struct Case {
        const char* name;
        std::vector<BYTE> file;
    };
    const Case cases[] = {
        {"118 bytes with N = 37", longer},
        {"K is another block's", otherRecordId},
        {"L = 47", lengthTooBig},
        {"L = 0xFFFFFF", lengthHuge},
        {"empty", {}},
    };
    const CParameter original = Target();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParameter parameter = Target();
        EXPECT_FALSE(parameter.Load(c.file));
        EXPECT_TRUE(Unchanged(parameter, original));
    }
}

TEST(ParameterFileTest, KMustEqualBothIdentifierWords) {
    CParameter parameter = Target();
    parameter.SetWord(CParameter::kRecordIdWord, 0x7300);
    const CParameter original(parameter);
    // K (0x7200) equals word 1 but not word 3.
    EXPECT_FALSE(parameter.Load(ParameterSet::FactoryFile()));
    EXPECT_TRUE(Unchanged(parameter, original));
    // Compared as 24-bit patterns: 0xFFFFFF is word value -1.
    parameter.SetWord(CParameter::kBlockIdWord, -1);
    parameter.SetWord(CParameter::kRecordIdWord, -1);
    // N = 0 makes these six bytes a complete file, so the result depends on K alone.
    EXPECT_TRUE(parameter.Load(FromHex("000000 FFFFFF")));
}

TEST(ParameterFileTest, AFileOfFiveWordsOrFewerLoadsAndChangesNothing) {
    const CParameter original = Target();
    // N = 5 ends at word 8, one short of the first word taken over, and N = 0 ends at word 3.
    // Their sizes, 21 and 6 bytes, are right, so the load succeeds with nothing to copy.
    const std::vector<BYTE> files[] = {
        FromHex("050000 007200 111111 222222 333333 444444 555555"),
        FromHex("000000 007200"),
    };
    for (const std::vector<BYTE>& file : files) {
        CParameter parameter = Target();
        EXPECT_TRUE(parameter.Load(file)) << file.size();
        EXPECT_TRUE(Unchanged(parameter, original));
    }
}

TEST(ParameterFileTest, EveryTruncationOfAFileIsRefused) {
    const std::vector<BYTE> file = ParameterSet::FactoryFile();
    const CParameter original = Target();
    // Sizes below 6 cut into N or K; from 6 on both can be read, but the size falls short of the
    // 117 bytes that N = 37 asks for.
    for (std::size_t size = 0; size < file.size(); ++size) {
        CParameter parameter = Target();
        EXPECT_FALSE(parameter.Load(std::span<const BYTE>(file.data(), size))) << size;
        EXPECT_TRUE(Unchanged(parameter, original)) << size;
    }
}

TEST(ParameterFileTest, ASavedFileLoadsFromItsPath) {
    ScratchFolder folder;
    CParameter saved = ParameterSet::Delivered();
    // Delivered fills words 0 to 8 only, so the defaults provide the later words that the
    // comparison below looks at.
    saved.SetDefaults(213);
    ASSERT_TRUE(saved.Save(folder.widePath("p.par").c_str()));
    CParameter parameter = Target();
    ASSERT_TRUE(parameter.Load(folder.widePath("p.par").c_str()));
    EXPECT_TRUE(std::equal(parameter.GetData() + 27, parameter.GetData() + 123, saved.Bytes().begin() + 27));

    const CParameter original = Target();
    std::vector<BYTE> tooLong = FromHex("2F0000 007200");
    tooLong.resize(3 * 47 + 6, 0x11);
    folder.write("l47.par", std::string(tooLong.begin(), tooLong.end()));
    const std::vector<BYTE> factory = ParameterSet::FactoryFile();
    // Building the strings from iterators keeps the zero bytes inside the file. The added zero
    // makes 118 bytes, and leaving out the last byte below makes 116.
    folder.write("118.par", std::string(factory.begin(), factory.end()) + '\0');
    folder.write("short.par", std::string(factory.begin(), factory.end() - 1));
    // Loading by path has to refuse the same sizes as loading from memory, and a path without a
    // file too.
    for (const char* name : {"l47.par", "118.par", "short.par", "missing.par"}) {
        CParameter refused = Target();
        EXPECT_FALSE(refused.Load(folder.widePath(name).c_str())) << name;
        EXPECT_TRUE(Unchanged(refused, original)) << name;
    }
}

} // namespace
} // namespace Quorix::Device::Projector
