#pragma once
// What the end-to-end export tests share: the module's own dialogs found on
// the desktop, a watcher that acts on them, and a fixture with a folder, the
// server's URLs and its request counters.
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/common/test_env.h"
#include "tests/plugin/BrisomelModule.h"
#include "tests/plugin/UniqueId.h"

namespace {

const wchar_t kTitle[] = L"Veloquin Installation";

// The module's dialog shown by this process (other test programs may show
// theirs on the same desktop meanwhile), or null.
inline BOOL CALLBACK MatchOwnDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (process != GetCurrentProcessId() || std::wcscmp(className, L"#32770") != 0) return TRUE;
    // Asked of dialogs only: the title is a message to the window's thread, and
    // a test's own window may belong to a thread that waits for this one.
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (std::wcscmp(title, kTitle) == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindOwnDialog() {
    HWND found = nullptr;
    EnumWindows(MatchOwnDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Watches for the module's dialogs on a thread of its own while an export
// runs, and acts on the first one it finds.
class DialogWatcher {
public:
    explicit DialogWatcher(std::function<void(HWND)> act = nullptr) : act(std::move(act)) {
        thread = std::thread([this] {
            bool acted = false;
            while (!stop) {
                HWND dialog = FindOwnDialog();
                if (dialog && IsWindowVisible(dialog)) {
                    seen = true;
                    if (this->act && !acted) {
                        acted = true;
                        this->act(dialog);
                    }
                }
                Sleep(10);
            }
        });
    }
    ~DialogWatcher() { Stop(); }
    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    bool Seen() const { return seen; }

private:
    std::function<void(HWND)> act;
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    std::thread thread;
};

inline void Click(HWND dialog, int id) {
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

class ExportsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestEnv::ServerPort(), 0);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = TestEnv::MakeTempDir(L"exports-" + TestEnv::Widen(info->name()));
        id = UniqueId(info->name());
    }
    BrisomelModule& dll = BrisomelModule::Get();
    std::wstring File(const std::wstring& name) const { return dir + L"\\" + name; }
    std::wstring Url(const std::string& path) const { return TestEnv::ServerUrlW(path); }
    int FlakyCount(const std::string& suffix) {
        const std::wstring out = File(L"count.txt");
        EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/count/" + id + suffix).c_str(), out.c_str()), 1);
        return std::atoi(TestFiles::Read(out).c_str());
    }
    std::string Flaky(const std::string& suffix, int failures, int size) const {
        return "/flaky/" + id + suffix + "/" + std::to_string(failures) + "/" + std::to_string(size);
    }
    // Arrival times (seconds) of the requests the server has seen for <id><suffix>.
    std::vector<double> Arrivals(const std::string& suffix) {
        const std::wstring out = File(L"times.txt");
        EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/times/" + id + suffix).c_str(), out.c_str()), 1);
        std::istringstream in(TestFiles::Read(out));
        std::vector<double> times;
        for (double t = 0; in >> t;) times.push_back(t);
        return times;
    }
    std::wstring dir;
    std::string id;
};

}  // namespace
