// SPDX-License-Identifier: GPL-3.0-or-later
// The two card sets, the six places on the page and the shuffle of a deal.
#pragma once

#include "page/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class TRandomSource;

namespace CardSet {

// The suits and ranks the cards are drawn in, each with its name as a screen
// reader says it: Russian names a card's suit in the genitive plural
// ("шестёрка треф"). The ones defined below are the only ones there are: no
// number, cast or list makes another (no constructor is public), so no card
// can show a rank or suit that is not drawn, and each carries its own name.
// TKind keeps a rank from being compared with a suit.
template <class TKind>
class TDrawn
{
public:
    constexpr std::string_view Name() const { return Words; }
    constexpr bool operator==(const TDrawn &) const = default;

protected:
    constexpr explicit TDrawn(std::string_view words) : Words(words) {}

private:
    std::string_view Words;
};

class TSuit : public TDrawn<TSuit>
{
public:
    static const TSuit Clubs, Diamonds, Hearts, Spades;

protected:
    using TDrawn::TDrawn;
};
inline constexpr TSuit TSuit::Clubs{"треф"};
inline constexpr TSuit TSuit::Diamonds{"бубен"};
inline constexpr TSuit TSuit::Hearts{"червей"};
inline constexpr TSuit TSuit::Spades{"пик"};

class TRank : public TDrawn<TRank>
{
public:
    static const TRank Six, Seven, Eight;

protected:
    using TDrawn::TDrawn;
};
inline constexpr TRank TRank::Six{"шестёрка"};
inline constexpr TRank TRank::Seven{"семёрка"};
inline constexpr TRank TRank::Eight{"восьмёрка"};

// A card's face.
struct TCard
{
    TRank Rank;
    TSuit Suit;
    constexpr bool operator==(const TCard &) const = default;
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
static_assert(SecondSetFirst + SlotCount == PictureCount);

// Picture p is the back exactly where p is CardBack, and shows a card no
// other picture shows. Where it does not, the build stops in the static_assert
// below, naming p ("in 'constexpr' expansion of 'FaceFits(p)'").
constexpr bool FaceFits(int picture)
{
    const TFace &face = Faces[picture];
    if (face.has_value() == (picture == CardBack))
        throw "the card back is the last picture, and only that one";
    for (int other = 0; other < PictureCount; ++other)
        if (other != picture && Faces[other] == face)
            throw "no two pictures show the same card";
    return true;
}
template <int... Picture>
constexpr bool EveryFaceFits(std::integer_sequence<int, Picture...>)
{
    return (FaceFits(Picture) && ...);
}
static_assert(EveryFaceFits(std::make_integer_sequence<int, PictureCount>()));

// What picture 0 ... PictureCount - 1 shows, in words (UTF-8), as a screen
// reader says it.
std::string PictureName(int picture);

// Slot i lies in column i mod 3, top row for 0-2 and bottom row for 3-5.
constexpr TPoint SlotPlace(int slot)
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
