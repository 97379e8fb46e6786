// SPDX-License-Identifier: GPL-3.0-or-later
// The two card sets, the six places on the page and the shuffle of a deal.
#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

class TRandomSource;

namespace CardSet {

// The suits and ranks the cards are drawn in, and their names as a screen
// reader says them: Russian names a card's suit in the genitive plural
// ("шестёрка треф").
enum class TSuit : std::uint8_t { Clubs, Diamonds, Hearts, Spades };
inline constexpr std::u16string_view SuitNames[] = {u"треф", u"бубен", u"червей", u"пик"};
enum class TRank : std::uint8_t { Six, Seven, Eight };
inline constexpr std::u16string_view RankNames[] = {u"шестёрка", u"семёрка", u"восьмёрка"};
static_assert(std::size(SuitNames) == std::size_t(TSuit::Spades) + 1
              && std::size(RankNames) == std::size_t(TRank::Eight) + 1, "a name for every suit and rank");

// A card's face.
struct TCard
{
    TRank Rank;
    TSuit Suit;
};

// What one picture of the card set shows: a card, or (none) the card back.
using TFace = std::optional<TCard>;
inline constexpr TFace Back = std::nullopt;

// Which card each picture of the card set shows, by index: the one place
// that says so. The art's generator (tools/art/gen_cards.py) reads this
// table to draw picture NN, and a screen reader's names come from it. The
// first deal uses pictures 0-5, the second 6-11; no face is in both, which
// is the whole secret of the trick.
inline constexpr TFace Faces[] = {
    TCard{TRank::Seven, TSuit::Clubs},    // 0
    TCard{TRank::Six, TSuit::Hearts},     // 1
    TCard{TRank::Eight, TSuit::Clubs},    // 2
    TCard{TRank::Seven, TSuit::Diamonds}, // 3
    TCard{TRank::Six, TSuit::Spades},     // 4
    TCard{TRank::Eight, TSuit::Diamonds}, // 5
    TCard{TRank::Six, TSuit::Clubs},      // 6
    TCard{TRank::Six, TSuit::Diamonds},   // 7
    TCard{TRank::Seven, TSuit::Spades},   // 8
    TCard{TRank::Seven, TSuit::Hearts},   // 9
    TCard{TRank::Eight, TSuit::Hearts},   // 10
    Back,                                 // 11
};

constexpr int PictureCount = int(std::size(Faces));
constexpr int SlotCount = 6;
constexpr int SecondSetFirst = 6;
constexpr int CardBack = PictureCount - 1;
static_assert(!Faces[CardBack] && SecondSetFirst + SlotCount == PictureCount);

// What picture 0 ... PictureCount - 1 shows, in words, as a screen reader
// says it.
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
