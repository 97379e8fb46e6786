// SPDX-License-Identifier: GPL-3.0-or-later
// The cards' names in words, and the shuffle of a deal.
#include "trick/Cards.h"

#include "trick/RandomSource.h"

#include <utility>

namespace CardSet {

std::string PictureName(int picture)
{
    const TFace &face = Faces[picture];
    if (!face)
        return "рубашка";
    return std::string(face->Rank.Name()) + ' ' + std::string(face->Suit.Name());
}

} // namespace CardSet

void ShuffleCards(TCardSlots &Cards, TDeal deal, TRandomSource &random)
{
    // In the second deal slot 5 starts with picture 6 + 5 = 11, the back; n = 5 draws only 0-4, so
    // no swap reaches it.
    const int n = deal == TDeal::Second ? CardSet::SlotCount - 1 : CardSet::SlotCount;
    for (int step = 0; step < 12; ++step) {
        const int a = random.Next(n);
        int b = random.Next(n);
        // Only b is drawn again, so a scripted source must eventually give a different number.
        while (b == a)
            b = random.Next(n);
        std::swap(Cards[static_cast<size_t>(a)], Cards[static_cast<size_t>(b)]);
    }
}
