// The window toolkit in one include, as the program's units use it.
#pragma once

#include <windows.h>

#include "AppEvnts.hpp"
#include "Classes.hpp"
#include "Forms.hpp"
#include "Graphics.hpp"
#include "SysUtils.hpp"
#include "System.hpp"
