/*
 * Tests GUID texts, result codes, the length-prefixed string and object creation. A Thing and a
 * Factory on the test's stack play the COM server: their Release counts down and deletes nothing,
 * so a test can still read the counts after the last reference is gone. The creation test is one
 * sequence, from an uninitialized process through an unregistered class and a bad registry entry
 * to a registered factory, and its steps build on the state left by earlier ones.
 */
#include "platform/com/Bstr.h"
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinReg.h"
#include "testing/ScratchEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const CLSID kClass = GuidFromText("{0617A6CE-FD3C-40A7-8877-3196169ED599}");

struct IThing : IUnknown {
    static inline const IID kIid = GuidFromText("{11111111-2222-3333-4444-555555555555}");
    virtual int Value() = 0;

protected:
    ~IThing() = default;
};

class Thing final : public IThing {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // Both identifiers give the same pointer. IThing derives from IUnknown alone, so the
        // creation test can cast the void pointer straight back to IUnknown.
        if (iid == IID_IUnknown || iid == IThing::kIid) {
            *object = static_cast<IThing*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    int Value() override { return 42; }
    ULONG refs = 0;
};

class Factory final : public IClassFactory {
public:
    explicit Factory(Thing& thing) : m_thing(thing) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
        // Hands out the one Thing on each call, with the reference that QueryInterface adds for
        // the caller.
        return m_thing.QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    ULONG refs = 0;

private:
    Thing& m_thing;
};

TEST(ComGuid, TextRoundTripAndMalformed) {
    EXPECT_EQ(GuidText(kClass), "{0617A6CE-FD3C-40A7-8877-3196169ED599}");
    CLSID parsed;
    EXPECT_EQ(CLSIDFromString(u"{0617a6ce-fd3c-40a7-8877-3196169ed599}", &parsed), S_OK);
    EXPECT_EQ(parsed, kClass);
    // The first four fail on their length (0, 37, 36 and 39); the last two have the right 38
    // characters and fail against the shape.
    const char16_t* bad[] = {u"",
                             u"{0617A6CE-FD3C-40A7-8877-3196169ED59}",
                             u"0617A6CE-FD3C-40A7-8877-3196169ED599",
                             u"{0617A6CE-FD3C-40A7-8877-3196169ED599}x",
                             u"{0617A6CE+FD3C-40A7-8877-3196169ED599}",
                             u"{0617A6CE-FD3C-40A7-8877-3196169ED5G9}"};
    for (const char16_t* text : bad) {
        EXPECT_TRUE(FAILED(CLSIDFromString(text, &parsed))) << tvx::Utf16ToUtf8(text);
    }
}

TEST(ComCodes, Win32AndFailure) {
    EXPECT_EQ(HRESULT_FROM_WIN32(2), static_cast<HRESULT>(0x80070002u));
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    // Failure is the sign bit: 0x80010108 is negative as a signed number, while S_FALSE is 1 and
    // counts as success.
    EXPECT_TRUE(FAILED(RPC_E_DISCONNECTED));
    EXPECT_FALSE(FAILED(S_FALSE));
    EXPECT_EQ(_com_error(RPC_E_DISCONNECTED).ErrorMessage(), "COM error 0x80010108");
}

TEST(ComBstr, LengthPrefixAndUtf8) {
    const _bstr_t text("Grüße");
    EXPECT_EQ(text.length(), 5u);
    EXPECT_EQ(text.Utf8(), "Grüße");
    // The four bytes before the text hold its size in bytes without the terminator: 5 UTF-16 units
    // make 10, although the UTF-8 source has 7 bytes.
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(text.GetBSTR())[-1], 10u);
    EXPECT_EQ(text.GetBSTR()[5], 0);
    const _bstr_t empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.Utf8(), "");
}

TEST(ComCreation, FactoryRegistryAndReferenceCounts) {
    const tvx::test::ScratchEnvironment environment;
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(tvx::com::InitializeCount(), 2);
    EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);

    // A registry entry naming no loadable library.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT,
                              u"CLSID\\{0617A6CE-FD3C-40A7-8877-3196169ED599}\\InprocServer32", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              0);
    const std::u16string missing = u"/nonexistent/libnothing.so";
    // The null name writes the key's default value, and the size is in bytes, terminator included.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(missing.c_str()),
                   static_cast<DWORD>((missing.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
    EXPECT_TRUE(FAILED(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object)));

    Thing thing;
    Factory factory(thing);
    tvx::com::RegisterClassFactory(kClass, &factory);
    // The bad registry entry is still there, so success shows that the registered factory is asked
    // first.
    ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IUnknown, &object), S_OK);
    auto* unknown = static_cast<IUnknown*>(object);
    EXPECT_EQ(OleRun(unknown), S_OK);
    {
        _com_ptr_t<IThing> pointer;
        EXPECT_EQ(pointer.QueryFrom(unknown), S_OK);
        // QueryFrom took a reference of its own, so the one from creation can go, which leaves the
        // smart pointer as the only owner.
        unknown->Release();
        EXPECT_EQ(thing.refs, 1u);
        EXPECT_EQ(pointer->Value(), 42);
        _com_ptr_t<IThing> copy = pointer;
        EXPECT_EQ(thing.refs, 2u);
    }
    EXPECT_EQ(thing.refs, 0u);
    // Must come before the factory leaves the scope, or the registration would outlive it. The
    // count of 0 shows that no reference is kept.
    tvx::com::RegisterClassFactory(kClass, nullptr);
    EXPECT_EQ(factory.refs, 0u);
    // One call for each CoInitialize, the one that returned S_FALSE included.
    CoUninitialize();
    CoUninitialize();
}

} // namespace
