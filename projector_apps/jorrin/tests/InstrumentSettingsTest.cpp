/*
 * Checks the bytes OVKSTProjector writes for its settings and how it reads them back from current,
 * older, newer and damaged records. recordStart builds expected bytes by hand, store and load run
 * Serialize on memory, and only the last test goes through a real settings file. Each version adds
 * fields at the end: 1 the settings word, 2 the filter, 3 the frame spacing. The filter lives in
 * the device layer, so tests that read or write it use Instrument, which joins an OVKSTProjector
 * to a Projector.
 */
#include "platform/brantel/Filters.h"
#include "platform/mfc/CArchive.h"
#include "projector_apps/jorrin/OVKSTProjector.h"
#include "projector_apps/jorrin/Projector.h"
#include "projector_apps/jorrin/tests/JorrinFakes.h"
#include "testing/ArchiveBytes.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tvx::test;

// The base record with no host chosen.
const Bytes kEmptyBase = B({0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00});

// Version, the default paths, the identity transform and the settings word 1.
Bytes recordStart(int version) {
    // The version is a single byte straight after the base record, and a path takes a 4-byte
    // prefix plus two bytes per character: 4 + 2 * 29 = 62 for the first, 4 + 2 * 30 = 64 for the
    // second.
    Bytes bytes = kEmptyBase + B({version}) + WideString("C:\\Orvalis Data\\Alignment.txt") +
                  WideString("C:\\Orvalis Data\\Projection.txt");
    // Indices 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix.
    for (int i = 0; i < 16; ++i) {
        bytes = bytes + F64(i % 5 == 0 ? 1.0 : 0.0);
    }
    if (version >= 1) {
        bytes = bytes + B({0x01, 0x00, 0x00, 0x00});
    }
    return bytes;
}

// The device is built from kst and dialog, so both must be declared before it. The link back
// through m_device can only be set once the device exists, and without it Serialize has no filter
// to work on.
struct Instrument {
    Instrument() : device(kst, dialog) { kst.m_device = &device; }
    OVKSTProjector kst;
    JorrinTest::FakeDialog dialog;
    Jorrin::Projector device;
};

Bytes store(OVKSTProjector& kst) {
    return Store([&](CArchive& ar) { kst.Serialize(ar); });
}

void load(OVKSTProjector& kst, const Bytes& bytes) {
    Load(bytes, [&](CArchive& ar) { kst.Serialize(ar); });
}

TEST(KstSettings, InitialValues) {
    OVKSTProjector kst;
    EXPECT_EQ(kst.m_signedOn, 0);
    EXPECT_EQ(kst.m_instIndex, 0);
    EXPECT_EQ(kst.m_settingsWord, 1);
    EXPECT_EQ(kst.m_newPart, 1);
    EXPECT_DOUBLE_EQ(kst.m_frameSpacing, 50.0);
    EXPECT_TRUE(kst.m_instrumentName.IsEmpty());
    EXPECT_TRUE(kst.m_transform.IsIdentity());
    EXPECT_TRUE(kst.SettingsPath().str().ends_with("/OV_KST_Settings.bin"));
    EXPECT_STREQ(kst.GetRuntimeClass()->m_lpszClassName, "OVKSTProjector");
}

TEST(KstSettings, VersionThreeRecordBytes) {
    Instrument instrument;
    Bytes expect = recordStart(3);
    expect = expect + B({0x00, 0x00, 0x00, 0x00, 0x00})             // filter version, type
             + B({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x28, 0x40})  // 12 degrees
             + B({0x14, 0x00, 0x00, 0x00})                          // 20 points
             + B({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40})  // 2.0
             + B({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x49, 0x40}); // spacing 50.0
    // 1 version + 62 and 64 for the paths + 128 transform + 4 settings word + 25 filter + 8
    // spacing = 292.
    EXPECT_EQ(expect.size() - kEmptyBase.size(), 292u);
    EXPECT_EQ(store(instrument.kst), expect);
}

TEST(KstSettings, RoundTrip) {
    Instrument written;
    // Each value set here differs from its default, so a field lost on the way would show up as
    // the default in the second instrument. The empty path covers a string of length zero.
    written.kst.m_alignmentPath = "C:\\A\\targets.txt";
    written.kst.m_projectionPath = "";
    written.kst.m_transform.M[0][3] = 12.5;
    written.kst.m_settingsWord = 7;
    written.kst.m_frameSpacing = 48.0;
    ASSERT_TRUE(written.device.m_filters->SetFilterType(Filters::kNumPoints));
    ASSERT_TRUE(written.device.m_filters->SetNumPoints(9));
    Instrument read;
    load(read.kst, store(written.kst));
    EXPECT_EQ(read.kst.m_alignmentPath, "C:\\A\\targets.txt");
    EXPECT_TRUE(read.kst.m_projectionPath.IsEmpty());
    EXPECT_EQ(read.kst.m_transform, written.kst.m_transform);
    EXPECT_EQ(read.kst.m_settingsWord, 7);
    EXPECT_DOUBLE_EQ(read.kst.m_frameSpacing, 48.0);
    EXPECT_EQ(read.device.m_filters->GetFilterType(), Filters::kNumPoints);
    EXPECT_EQ(read.device.m_filters->GetNumPoints(), 9);
}

TEST(KstSettings, OlderVersionsKeepTheDefaultsOfLaterFields) {
    // Version 1: no filter, no spacing.
    Instrument v1;
    Bytes bytes = recordStart(1);
    // A version 1 record ends with the settings word, low byte first, so the fourth byte from the
    // end holds the 5.
    bytes[bytes.size() - 4] = std::byte{5}; // settings word 5
    load(v1.kst, bytes);
    EXPECT_EQ(v1.kst.m_settingsWord, 5);
    EXPECT_DOUBLE_EQ(v1.kst.m_frameSpacing, 50.0);
    EXPECT_EQ(v1.device.m_filters->GetFilterType(), Filters::kNone);
    EXPECT_DOUBLE_EQ(v1.device.m_filters->GetMinAngle(), 12.0);

    // Version 2: the filter (minimum distance 4.0), no spacing.
    Instrument v2;
    bytes = recordStart(2);
    // Filter version 0, type 3 for the minimum distance, then angle, points and distance. The 4.0
    // differs from the default 2.0, which proves that the distance was read from the record.
    bytes = bytes + B({0x00, 0x03, 0x00, 0x00, 0x00}) + F64(12.0) + B({0x14, 0x00, 0x00, 0x00}) + F64(4.0);
    load(v2.kst, bytes);
    EXPECT_EQ(v2.device.m_filters->GetFilterType(), Filters::kMinDistance);
    EXPECT_DOUBLE_EQ(v2.device.m_filters->GetMinDistance(), 4.0);
    EXPECT_DOUBLE_EQ(v2.kst.m_frameSpacing, 50.0);

    // Version 0: the settings word is not read.
    OVKSTProjector v0;
    // The record ends after the transform, so no filter is read and an OVKSTProjector without a
    // device is enough. The word keeps its initial 1.
    bytes = recordStart(0);
    load(v0, bytes);
    EXPECT_EQ(v0.m_settingsWord, 1);
}

TEST(KstSettings, AVersionAboveThreeReadsAsThree) {
    Instrument source;
    source.kst.m_frameSpacing = 30.0;
    Bytes bytes = store(source.kst);
    // Only the version byte changes; the fields behind it are still those of version 3, and the
    // spacing of 30.0 must be found in its usual place.
    bytes[kEmptyBase.size()] = std::byte{9};
    Instrument read;
    load(read.kst, bytes);
    EXPECT_DOUBLE_EQ(read.kst.m_frameSpacing, 30.0);
}

TEST(KstSettings, BadFilterRecordKeepsTheFilterDefaults) {
    Instrument source;
    Bytes bytes = store(source.kst);
    // Skips the version, both paths, the transform, the settings word and the filter's own version
    // byte to reach the low byte of the type. No filter type has the number 7, so the record must
    // be refused and the filter left at its defaults.
    bytes[kEmptyBase.size() + 1 + 62 + 64 + 128 + 4 + 1] = std::byte{7}; // filter type 7
    Instrument read;
    load(read.kst, bytes);
    EXPECT_EQ(read.device.m_filters->GetFilterType(), Filters::kNone);
    EXPECT_DOUBLE_EQ(read.kst.m_frameSpacing, 50.0);
}

TEST(KstSettings, TruncatedOrCorruptFileStartsWithTheDefaults) {
    const ScratchEnvironment environment;
    const std::filesystem::path folder = environment.settingsFolder();
    std::filesystem::create_directories(folder);
    Instrument source;
    source.kst.m_alignmentPath = "C:\\changed.txt";
    source.kst.m_frameSpacing = 10.0;
    const Bytes full = store(source.kst);
    // The first case is cut inside the spacing, the very last field, when the changed path has
    // already been read; the defaults expected below therefore mean that a failed load also takes
    // back the fields it had filled. The second ends inside the base record, and the third is long
    // enough but holds nonsense.
    const Bytes cases[] = {Bytes(full.begin(), full.end() - 3), B({0x00, 0xFF}), Bytes(40, std::byte{0xFF})};
    for (const Bytes& bytes : cases) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before DoInitInstanceStuff opens it.
        std::ofstream(folder / "OV_KST_Settings.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Instrument read;
        EXPECT_TRUE(read.kst.DoInitInstanceStuff(true));
        EXPECT_EQ(read.kst.m_alignmentPath, "C:\\Orvalis Data\\Alignment.txt");
        EXPECT_DOUBLE_EQ(read.kst.m_frameSpacing, 50.0);
    }
    // The last damaged file is still in place. Saving over it and reading 33.0 back shows that the
    // defaults above came from the bad contents and not from a file that was never looked at.
    Instrument saved;
    saved.kst.m_frameSpacing = 33.0;
    ASSERT_TRUE(saved.kst.SaveSettings());
    Instrument reread;
    EXPECT_TRUE(reread.kst.DoInitInstanceStuff(true));
    EXPECT_DOUBLE_EQ(reread.kst.m_frameSpacing, 33.0);
}

} // namespace
