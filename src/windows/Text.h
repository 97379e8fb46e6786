// SPDX-License-Identifier: GPL-3.0-or-later
// The core's words are UTF-8; Windows' wide functions take UTF-16.
#pragma once

#include <string>
#include <string_view>

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
