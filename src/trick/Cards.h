// SPDX-License-Identifier: GPL-3.0-or-later
// The two card sets, the six places on the page and the shuffle of a deal.
#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <iterator>

class TRandomSource;

namespace CardSet {

enum class TSuit : std::uint8_t { Clubs, Diamonds, Hearts, Spades };

// What one picture of the card set shows; a rank of 0 is the card back.
struct TFace
{
    int Rank;
    TSuit Suit;
};

// Which card each picture of the card set shows, by index: the one place
// that says so. The art's generator (art/cards/gen_cards.py) reads this
// table to draw picture NN, and a screen reader's names come from it. The
// first deal uses pictures 0-5, the second 6-11; no face is in both, which
// is the whole secret of the trick.
inline constexpr TFace Faces[] = {
    {7, TSuit::Clubs},    // 0
    {6, TSuit::Hearts},   // 1
    {8, TSuit::Clubs},    // 2
    {7, TSuit::Diamonds}, // 3
    {6, TSuit::Spades},   // 4
    {8, TSuit::Diamonds}, // 5
    {6, TSuit::Clubs},    // 6
    {6, TSuit::Diamonds}, // 7
    {7, TSuit::Spades},   // 8
    {7, TSuit::Hearts},   // 9
    {8, TSuit::Hearts},   // 10
    {0, TSuit::Spades},   // 11: the back
};

constexpr int PictureCount = int(std::size(Faces));
constexpr int SlotCount = 6;
constexpr int SecondSetFirst = 6;
constexpr int CardBack = PictureCount - 1;
static_assert(Faces[CardBack].Rank == 0 && SecondSetFirst + SlotCount == PictureCount);

// What a picture shows, in words, as a screen reader says it.
QString PictureName(int picture);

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
