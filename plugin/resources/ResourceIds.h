#pragma once
// Resource ids of the module, shared by Brisomel.rc and the code.

// Dialog templates
#define IDD_PROGRESS 101
#define IDD_ERROR 135
#define IDD_MESSAGE 140

// Controls
#define IDC_PROGRESS_BAR 138
#define IDC_BUTTON_1 1001  // progress: "Next >"; error: "Cancel"; message: "OK"
#define IDC_BUTTON_2 1002  // progress: "< Back"; error: "Try Again"

// Bitmaps
#define IDB_HEADER 102       // 497 x 57 header band
#define IDB_INFORMATION 103  // 442 x 162 background of the message dialog

// Strings
#define IDS_PRODUCT_NAME 134
#define IDS_CONNECTION_PROBLEM 135
#define IDS_DOWNLOAD_STATUS 136
