#pragma once
#include <string>

// True when the product name selects the dialogs' alternate look: exactly
// "pWemo", case-sensitive.
bool IsAlternateSkin(const std::wstring& productName);
