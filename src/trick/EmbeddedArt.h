// SPDX-License-Identifier: GPL-3.0-or-later
// The program's art compiled into it: the committed pictures at every zoom,
// as the build writes them (art/embed.cmake), and the lines' ink
// (PrerenderedLines). The Linux and Windows programs take their art from
// here; the web page fetches that of its zoom.
#pragma once

#include "trick/Art.h"

const TArt &EmbeddedArt();
