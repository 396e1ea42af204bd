/*
 * Compares the whole name, so "pWemo 2" or an empty name gives false.
 */
#include "plugin/IsAlternateSkin.h"

bool IsAlternateSkin(const std::wstring& productName) { return productName == L"pWemo"; }
