#pragma once
// The handle holders: policies and the single-owner and shared holder forms.
#include "ptl/CreatePolicy.h"
#include "ptl/HandleHolder.h"
#include "ptl/HandlePolicy.h"
#include "ptl/HoldPolicy.h"
