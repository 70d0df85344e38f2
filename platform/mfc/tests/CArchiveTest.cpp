/*
 * Pins down the bytes an archive produces for plain values, counts and strings, and the cause
 * raised when input is malformed or used in the wrong direction. Store collects what a function
 * writes, Load runs a function over given bytes, and LoadFailure yields the cause of a failing
 * read. Many tests compare the written bytes with literals and then read those literals back, so a
 * mistake shared by writer and reader still shows. Plain values carry no type tag, so they must be
 * read in the order and with the types they were written. Strings are UTF-8 in memory and UTF-16
 * in the archive, behind a marker and a length that widens in steps.
 */
#include "platform/win32/TextConversion.h"
#include "testing/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tvx::test {
namespace {

TEST(CArchive, PlainValuesAreLittleEndianWithoutPadding) {
    const Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE{0x01} << WORD{0x0203} << LONG{-2} << DWORD{0x04050607} << 1.0f << -2.5
           << LONGLONG{0x0102030405060708};
    });
    // The WORD follows the single BYTE directly, at offset 1. The sizes 1 + 2 + 4 + 4 + 4 + 8 + 8
    // give 31 bytes; 1.0f is 0x3F800000 and -2.5 is 0xC004000000000000, both lowest byte first.
    EXPECT_EQ(bytes, B({0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04,
                        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04,
                        0xC0, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    Load(bytes, [](CArchive& ar) {
        BYTE b;
        WORD w;
        LONG l;
        DWORD d;
        float f;
        double x;
        LONGLONG q;
        ar >> b >> w >> l >> d >> f >> x >> q;
        EXPECT_EQ(b, 0x01);
        EXPECT_EQ(w, 0x0203);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(d, 0x04050607u);
        EXPECT_EQ(f, 1.0f);
        EXPECT_EQ(x, -2.5);
        EXPECT_EQ(q, 0x0102030405060708);
        // Shows that the reads consumed exactly what was written, with no byte left over.
        EXPECT_TRUE(ar.AtEnd());
    });
}

TEST(CArchive, Counts) {
    struct Case {
        std::size_t count;
        Bytes bytes;
    };
    // 65534 is the largest count that fits the WORD form, because FFFF is the escape to a DWORD;
    // 65535 therefore already needs six bytes. 70000 is 0x00011170, stored 70 11 01 00.
    const Case cases[] = {
        {0, B({0x00, 0x00})},
        {65534, B({0xFE, 0xFF})},
        {65535, B({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, B({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        Load(c.bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(CArchive, StringLengthForms) {
    struct Case {
        std::size_t length;
        Bytes prefix; // marker and length bytes
    };
    // Up to 254 the length is one byte; FF then leads to a WORD and FFFF after it to a DWORD. The
    // WORD form stops at 0xFFFD because the marker itself is FF followed by the WORD 0xFFFE, so a
    // length of 0xFFFE would read as a marker.
    const Case cases[] = {
        {0, B({0xFF, 0xFE, 0xFF, 0x00})},
        {3, B({0xFF, 0xFE, 0xFF, 0x03})},
        {254, B({0xFF, 0xFE, 0xFF, 0xFE})},
        {255, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00})},
        {0xFFFD, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF})},
        {0xFFFE, B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        // A different last letter reveals a text that lost or shifted its end. The empty string is
        // left out because back() is undefined on it.
        if (c.length > 0) {
            text.back() = 'z';
        }
        const Bytes expected = c.prefix + Utf16le(std::u16string(text.begin(), text.end()));
        EXPECT_EQ(Store([&](CArchive& ar) { ar << CString(text); }), expected);
        Load(expected, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back.str(), text);
        });
    }
}

TEST(CArchive, StringsAreUtf8InMemoryAndUtf16InTheArchive) {
    // The length counts UTF-16 units, not bytes: five here, although the same text takes 1 + 2 + 1
    // + 3 + 2 = 9 bytes in memory.
    const Bytes expected = B({0xFF, 0xFE, 0xFF, 0x05}) + Utf16le(u"M\u00FCl\u20AC\u00DF");
    EXPECT_EQ(Store([](CArchive& ar) { ar << CString("M\xC3\xBCl\xE2\x82\xAC\xC3\x9F"); }), expected);
}

TEST(CArchive, StringsOfEveryLengthAndTextRoundTrip) {
    struct Case {
        const char* name;
        std::u16string units;
    };
    const std::u16string accented = u"\u00E9";
    const std::u16string clef = u"\U0001D11E"; // a surrogate pair
    // The lengths cluster around 128 units, with the non-ASCII character as the last one. There
    // the UTF-8 size differs from the unit count: 127 letters and the accented one are 128 units
    // but 129 bytes, and 126 letters and the clef, which counts as two units, are 128 units but
    // 130 bytes.
    const Case cases[] = {
        {"empty", u""},
        {"ASCII, one unit", u"P"},
        {"ASCII, 127 units", std::u16string(127, u'a')},
        {"ASCII, 128 units", std::u16string(128, u'b')},
        {"ASCII, 129 units", std::u16string(129, u'c')},
        {"ASCII, 300 units", std::u16string(300, u'd')},
        {"accented, short", u"Gr" + accented + u"n"},
        {"accented at 128", std::u16string(127, u'e') + accented},
        {"accented, 300 units", std::u16string(299, u'f') + accented},
        {"surrogate pair, short", u"x" + clef},
        {"surrogate pair at the end of 128", std::u16string(126, u'g') + clef},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string utf8 = tvx::Utf16ToUtf8(c.units);
        const Bytes bytes = Store([&](CArchive& ar) { ar << CString(utf8); });
        const std::size_t n = c.units.size();
        // Two forms are enough because the longest text has 300 units, far below 0xFFFE; 300 is
        // 0x012C and gives FF 2C 01.
        const Bytes length =
            n < 0xFF ? B({static_cast<int>(n)}) : B({0xFF}) + LittleEndian(static_cast<WORD>(n));
        EXPECT_EQ(bytes, B({0xFF, 0xFE, 0xFF}) + length + Utf16le(c.units));
        Load(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back.str(), utf8);
            EXPECT_TRUE(ar.AtEnd());
        });
    }
}

TEST(CArchive, ReadsOtherStringForms) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    // Forms the reader must accept although the strings stored in these tests do not use them.
    // Without the marker the text is 8-bit: 80 and E9 are the euro sign and an accented e in
    // Windows-1252 and become UTF-8. A length may use a wider form than it needs, and FFFFFFFF in
    // the DWORD leads on to a 64-bit length.
    const Case cases[] = {
        {"8-bit, no marker", B({0x03}) + Ascii("abc"), "abc"},
        {"8-bit is Windows-1252", B({0x02, 0x80, 0xE9}), "\xE2\x82\xAC\xC3\xA9"},
        {"8-bit with WORD length", B({0xFF, 0x03, 0x00}) + Ascii("xyz"), "xyz"},
        {"8-bit with DWORD length", B({0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}) + Ascii("ok"), "ok"},
        {"wide with DWORD length below 0xFFFE",
         B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}) + Utf16le(u"hi"), "hi"},
        {"wide with 64-bit length",
         B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0, 0, 0, 0, 0, 0, 0}) +
             Utf16le(u"abc"),
         "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.bytes, [&](CArchive& ar) {
            CString text;
            ar >> text;
            EXPECT_EQ(text.str(), c.text);
            EXPECT_TRUE(ar.AtEnd());
        });
    }
}

TEST(CArchive, MalformedInputRaisesItsCause) {
    const auto readString = [](CArchive& ar) {
        CString text;
        ar >> text;
    };
    const auto readLong = [](CArchive& ar) {
        LONG v;
        ar >> v;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        CArchiveException::Cause cause;
    };
    // The huge length is 0x7FFFFFFF units with one unit present; it is still accepted as a length,
    // so the read fails at the end of the stream. The 64-bit length 0x80000000 is one higher and
    // is refused for its size, with a different cause. The cut count has its FFFF escape but one
    // of the four DWORD bytes.
    const Case cases[] = {
        {"end of stream inside a value", B({0x01, 0x02}), readLong, CArchiveException::endOfFile},
        {"empty stream", B({}), readLong, CArchiveException::endOfFile},
        {"string shorter than its length", B({0xFF, 0xFE, 0xFF, 0x05, 'a', 0}), readString,
         CArchiveException::endOfFile},
        {"huge length, few bytes", B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}),
         readString, CArchiveException::endOfFile},
        {"64-bit length beyond 31 bits",
         B({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0}),
         readString, CArchiveException::genericException},
        {"count cut short", B({0xFF, 0xFF, 0x01}), [](CArchive& ar) { ar.ReadCount(); },
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadFailure(c.bytes, c.read), c.cause);
    }
}

TEST(CArchive, DirectionIsFixedAtCreation) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    LONG v = 0;
    // Caught by hand, since LoadFailure works on a loading archive and this half needs a storing
    // one.
    try {
        storing >> v;
        FAIL() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        // The cause names what the archive can do, not what was tried: reading from a storing
        // archive gives writeOnly, and writing to a loading one gives readOnly.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    EXPECT_EQ(LoadFailure(B({}), [](CArchive& ar) { ar << LONG{1}; }), CArchiveException::readOnly);
}

// Short texts lying across the end of the archive's 4096-byte buffer, at every offset near it,
// whether ASCII or not, and a text read into a string that held a longer one.
TEST(CArchive, ShortTextsAcrossTheBufferEnd) {
    const Bytes ascii = B({0xFF, 0xFE, 0xFF, 0x06}) + Utf16le(u"P12345");
    const Bytes accented = B({0xFF, 0xFE, 0xFF, 0x04}) + Utf16le(u"Gr\u00FCn");
    // The first text takes 4 + 12 = 16 bytes. With 4080 bytes before it, it ends exactly at the
    // buffer end; with 4096 it starts just behind it. The values between move the break through
    // the marker, the length and the units, including the middle of a unit.
    for (std::size_t pad = 4080; pad <= 4096; ++pad) {
        SCOPED_TRACE(pad);
        const Bytes bytes = Store([&](CArchive& ar) {
            for (std::size_t i = 0; i < pad; ++i) {
                ar << BYTE{7};
            }
            ar << CString("P12345") << CString("Gr\xC3\xBCn") << CString("P12345");
        });
        EXPECT_EQ(bytes, Bytes(pad, std::byte{7}) + ascii + accented + ascii);
        Load(bytes, [&](CArchive& ar) {
            BYTE b = 0;
            for (std::size_t i = 0; i < pad; ++i) {
                ar >> b;
            }
            // One string receives the three texts in turn, so remains of an earlier, longer
            // content would show in the comparison.
            CString text("a longer text than any read here");
            ar >> text;
            EXPECT_EQ(text.str(), "P12345");
            ar >> text;
            EXPECT_EQ(text.str(), "Gr\xC3\xBCn");
            ar >> text;
            EXPECT_EQ(text.str(), "P12345");
            EXPECT_TRUE(ar.AtEnd());
        });
    }
}

TEST(CArchive, LargeValuesCrossTheBufferBoundary) {
    std::string text(10000, 'q');
    const Bytes bytes = Store([&](CArchive& ar) {
        for (int i = 0; i < 3000; ++i) {
            ar << static_cast<double>(i);
        }
        ar << CString(text);
    });
    // The 6 is the string's header: three marker bytes, FF and the length 10000 as a WORD. The
    // 24000 bytes of doubles end 3520 bytes into a 4096-byte buffer, so the text starts inside one
    // buffer and, at 20000 bytes, is larger than a whole one.
    ASSERT_EQ(bytes.size(), 3000u * 8 + 6 + 20000);
    Load(bytes, [&](CArchive& ar) {
        for (int i = 0; i < 3000; ++i) {
            double x;
            ar >> x;
            // The ASSERT leaves just this function, at the first wrong value, which avoids
            // thousands of follow-up failures.
            ASSERT_EQ(x, i);
        }
        CString back;
        ar >> back;
        EXPECT_EQ(back.str(), text);
        EXPECT_TRUE(ar.AtEnd());
    });
}

} // namespace
} // namespace tvx::test
