# SPDX-License-Identifier: GPL-3.0-or-later
# The platform in the browser (Qt for WebAssembly): a failure shown on the
# page. Included by ../CMakeLists.txt, in its scope.
target_sources(orvenna_platform PRIVATE web/Platform.cpp)
