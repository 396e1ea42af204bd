#pragma once
// Messages from the download side to the progress dialog. Both are posted
// with wParam 0 and lParam 0 and carry no data.
#include <windows.h>

// A new percentage is in ProgressDialog::percent.
constexpr UINT WM_DOWNLOAD_PROGRESS = WM_USER + 100;
// The download task has ended; the dialog closes.
constexpr UINT WM_DOWNLOAD_FINISHED = WM_USER + 101;
