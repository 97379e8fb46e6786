// SPDX-License-Identifier: GPL-3.0-or-later
// The two card sets, the six places on the page and the shuffle of a deal.
#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>

class TRandomSource;

namespace CardSet {

// Picture indices of the card image set. The first deal uses 0-5, the second
// 6-11; no face is in both, which is the whole secret of the trick.
enum Picture : std::uint8_t {
    SevenOfClubs,
    SixOfHearts,
    EightOfClubs,
    SevenOfDiamonds,
    SixOfSpades,
    EightOfDiamonds,
    SixOfClubs,
    SixOfDiamonds,
    SevenOfSpades,
    SevenOfHearts,
    EightOfHearts,
    CardBack,
    PictureCount
};

// What a picture shows, in words, as a screen reader says it.
QString PictureName(int picture);

constexpr int SlotCount = 6;
constexpr int SecondSetFirst = SixOfClubs;

// Slot i lies in column i mod 3, top row for 0-2 and bottom row for 3-5.
constexpr QPoint SlotPlace(int slot)
{
    return {10 + 160 * (slot % 3), slot < 3 ? 10 : 300};
}

} // namespace CardSet

using TCardSlots = std::array<std::uint8_t, CardSet::SlotCount>;

// Which deal a shuffle mixes.
enum class TDeal { First, Second };

// Mixes a deal with exactly twelve swaps of two different slots. The second
// deal mixes only slots 0-4: the card back stays bottom right, where the card
// that was "removed" lay. Not a uniform shuffle, and not meant to be.
void ShuffleCards(TCardSlots &Cards, TDeal deal, TRandomSource &random);
