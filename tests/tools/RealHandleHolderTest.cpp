// The library's holder instantiations with real handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/common/test_env.h"
#include "tools/Handles.h"

namespace {

// Share mode 0 lets this serve as opener and as probe: while one handle is open, a second call on
// the same path fails with ERROR_SHARING_VIOLATION. OPEN_ALWAYS creates a missing file, so the
// first call needs no setup.
HANDLE OpenExclusive(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// True while some handle still has the file open without sharing.
bool IsLocked(const std::wstring& path) {
    // A probe that succeeds now holds the file itself and has to be closed again, or the next call
    // would find the file locked by this one. A failure for another reason, such as a missing
    // folder, counts as not locked.
    HANDLE h = OpenExclusive(path);
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(h);
    return false;
}

// The flags are not used; what matters is that the call fails for a value that names no open
// handle. Windows may reuse a closed value, so ask before anything else opens a handle.
bool IsOpenHandle(HANDLE h) {
    DWORD flags = 0;
    return ::GetHandleInformation(h, &flags) != FALSE;
}

}  // namespace

TEST(RealHandleHolder, FileHolderClosesItsFile) {
    const std::wstring path = TestEnv::MakeTempDir(L"ptl_file") + L"\\held.bin";
    {
        Tools::FileHandle file(OpenExclusive(path));
        ASSERT_TRUE(file.IsValid());
        EXPECT_TRUE(IsLocked(path));
    }
    EXPECT_FALSE(IsLocked(path));

    Tools::FileHandle file(OpenExclusive(path));
    ASSERT_TRUE(file);
    // Reset has to close the file it held, not just overwrite the value; the probe below would
    // otherwise still be refused.
    file.Reset(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsLocked(path));
    EXPECT_EQ(file.Get(), INVALID_HANDLE_VALUE);

    // A failed open gives a holder without a handle.
    Tools::FileHandle missing(::CreateFileW((path + L"\\no\\such").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);
}

TEST(RealHandleHolder, SharedFileHolderClosesAtTheLastCopy) {
    const std::wstring path = TestEnv::MakeTempDir(L"ptl_shared_file") + L"\\held.bin";
    // Held through pointers so that the test picks the order of destruction: the original goes
    // first and the copy has to keep the file open alone.
    std::unique_ptr<Tools::SharedFileHandle> a(new Tools::SharedFileHandle(OpenExclusive(path)));
    ASSERT_TRUE(a->IsValid());
    std::unique_ptr<Tools::SharedFileHandle> b(new Tools::SharedFileHandle(*a));
    a.reset();
    EXPECT_TRUE(IsLocked(path));
    EXPECT_TRUE(IsOpenHandle(b->Get()));
    b.reset();
    EXPECT_FALSE(IsLocked(path));
}

TEST(RealHandleHolder, ProcessHolderClosesKernelHandles) {
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, ::GetCurrentProcessId());
    ASSERT_NE(process, nullptr);
    {
        // The holder takes over the raw handle, while the local variable keeps the value so it can
        // be asked about after the scope has ended.
        Tools::ProcessHandle heldEvent(event);
        Tools::ProcessHandle heldProcess(process);
        EXPECT_TRUE(IsOpenHandle(event));
        EXPECT_TRUE(IsOpenHandle(process));
    }
    EXPECT_FALSE(IsOpenHandle(event));
    EXPECT_FALSE(IsOpenHandle(process));

    // A handle closed behind the holder's back: its close fails quietly.
    HANDLE other = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(other, nullptr);
    {
        Tools::ProcessHandle held(other);
        ::CloseHandle(other);
    }
    EXPECT_FALSE(IsOpenHandle(other));
}

TEST(RealHandleHolder, ModuleHolderFreesItsLibrary) {
    const wchar_t* name = L"sensapi.dll";
    // The last check expects the library to be gone, which needs this test's load to be the only
    // one. Were it loaded before, freeing one reference would leave it in place.
    if (::GetModuleHandleW(name) != nullptr)
        GTEST_SKIP() << "already loaded";
    {
        Tools::ModuleHandle module(::LoadLibraryW(name));
        ASSERT_TRUE(module);
        // GetModuleHandleW adds no reference, so this check does not keep the library loaded.
        EXPECT_EQ(::GetModuleHandleW(name), module.Get());
    }
    EXPECT_EQ(::GetModuleHandleW(name), nullptr);
}

TEST(RealHandleHolder, SharedRegistryKeyClosesAtTheLastCopy) {
    const wchar_t* subKey = L"Software\\BrisomelTests\\ptl_handle_holder";
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    {
        Tools::SharedRegKeyHandle first(key);
        {
            // Three holders share the key here. The end of this scope destroys two of them, and
            // the query below shows that the key outlived both.
            Tools::SharedRegKeyHandle second(first);
            Tools::SharedRegKeyHandle third(second);
        }
        DWORD values = 0;
        EXPECT_EQ(::RegQueryInfoKeyW(first.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                     nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
    }
    DWORD values = 0;
    EXPECT_EQ(::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                 nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, subKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\BrisomelTests");

    // Null is the empty value of a registry holder, whereas the file and search holders use
    // INVALID_HANDLE_VALUE.
    Tools::SharedRegKeyHandle none(nullptr);
    EXPECT_FALSE(none);
}

TEST(RealHandleHolder, SearchHolder) {
    const std::wstring dir = TestEnv::MakeTempDir(L"ptl_search");
    WIN32_FIND_DATAW data;
    // The pattern matches even in an empty folder, since the search also lists "." and "..".
    Tools::FindHandle found(::FindFirstFileW((dir + L"\\*").c_str(), &data));
    EXPECT_TRUE(found);
    Tools::FindHandle none(::FindFirstFileW((dir + L"\\missing*").c_str(), &data));
    EXPECT_FALSE(none);
    EXPECT_EQ(none.Get(), INVALID_HANDLE_VALUE);
}
