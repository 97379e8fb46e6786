// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cards.h"

#include "RandomSource.h"

#include <iterator>
#include <utility>

namespace CardSet {

QString PictureName(int picture)
{
    // In the order of CardSet::Picture.
    static const char16_t *const Names[] = {
        u"семёрка треф",
        u"шестёрка червей",
        u"восьмёрка треф",
        u"семёрка бубен",
        u"шестёрка пик",
        u"восьмёрка бубен",
        u"шестёрка треф",
        u"шестёрка бубен",
        u"семёрка пик",
        u"семёрка червей",
        u"восьмёрка червей",
        u"рубашка",
    };
    static_assert(std::size(Names) == PictureCount);
    return QString::fromUtf16(Names[picture]);
}

} // namespace CardSet

void ShuffleCards(TCardSlots &Cards, TDeal deal, TRandomSource &random)
{
    const int n = deal == TDeal::Second ? CardSet::SlotCount - 1 : CardSet::SlotCount;
    for (int step = 0; step < 12; ++step) {
        const int a = random.Next(n);
        int b = random.Next(n);
        while (b == a)
            b = random.Next(n);
        std::swap(Cards[static_cast<size_t>(a)], Cards[static_cast<size_t>(b)]);
    }
}
