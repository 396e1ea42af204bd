// Shows one dialog for a screenshot taken from outside:
//   dialog_shot <progress|error|message> <ready file> <done file>
// Once the dialog is up (the progress dialog: a good part downloaded) its
// window rectangle "left top width height" is written to the ready file; when
// the done file appears the dialog is ended (the progress dialog ends itself).
// Exit code 0 when all went as planned.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "plugin/ErrorDialog.h"
#include "plugin/ErrorMessage.h"
#include "plugin/ProgressDialog.h"
#include "tests/common/test_env.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/plugin/UniqueId.h"

namespace {

bool WriteReady(const std::wstring& file, HWND dialog) {
    RECT rect = DialogDriver::WindowRect(dialog);
    const std::wstring temporary = file + L".tmp";
    {
        std::ofstream out(TestEnv::Narrow(temporary));
        out << rect.left << ' ' << rect.top << ' ' << rect.right - rect.left << ' '
            << rect.bottom - rect.top << '\n';
        if (!out)
            return false;
    }
    return MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool WaitForFile(const std::wstring& file, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dialog_shot <progress|error|message> <ready file> <done file>\n");
        return 2;
    }
    const std::wstring kind = argv[1], ready = argv[2], done = argv[3];
    bool ok = true;
    std::string holdId;  // the progress download's answer, held by the server
    auto drive = [&](HWND dialog, const std::atomic<int>* percent) {
        if (dialog == nullptr) {
            if (!holdId.empty())
                TestEnv::ServerGet("/release/" + holdId);
            ok = false;
            return;
        }
        // A progress dialog is shot with its bar well under way.
        for (int i = 0; percent != nullptr && percent->load() < 30 && i < 200; ++i)
            Sleep(50);
        Sleep(300);  // the last repaint
        ok = WriteReady(ready, dialog) && WaitForFile(done, 30000) && ok;
        if (!holdId.empty())
            TestEnv::ServerGet("/release/" + holdId);
        DialogDriver::Click(dialog, 1001);
    };

    INT_PTR result = 0;
    if (kind == L"progress") {
        // The server sends 40 % of the file and holds the rest until the shot is taken.
        holdId = UniqueId("dialog-shot");
        ProgressDialog dialog({TestEnv::ServerUrlW("/hold/" + holdId + "/20000?at=8000")},
                              {TestEnv::MakeTempDir(L"dialog-shot") + L"\\file.bin"},
                              L"Downloading and installing Veloquin components...", L"Veloquin Setup");
        result = DialogDriver::ShowAndDrive([&] { return dialog.DoModal(nullptr); },
                                            [&](HWND window) { drive(window, &dialog.percent); },
                                            L"");
        ok = ok && result == 1 && dialog.succeeded;
    } else if (kind == L"error") {
        ErrorDialog dialog;
        result = DialogDriver::ShowAndDrive([&] { return dialog.DoModal(nullptr); },
                                            [&](HWND window) { drive(window, nullptr); }, L"");
        ok = ok && result == ErrorDialog::Cancel;
    } else if (kind == L"message") {
        ErrorMessage dialog(L"Veloquin is installed",
                            L"All components were downloaded and installed. You can start "
                            L"Veloquin from the Start menu.");
        result = DialogDriver::ShowAndDrive([&] { return dialog.DoModal(nullptr); },
                                            [&](HWND window) { drive(window, nullptr); }, L"");
        ok = ok && result == ErrorMessage::Ok;
    } else {
        std::fprintf(stderr, "unknown dialog\n");
        return 2;
    }
    std::printf("result %d\n", static_cast<int>(result));
    return ok ? 0 : 1;
}
