// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the page, from the trick's stage, cards and animation.
#include "trick/Words.h"

#include "page/Page.h"
#include "trick/ProgramUnit.h"
#include "trick/Texts.h"

#include <algorithm>
#include <tuple>

namespace Words {

namespace {

// The place is fixed at the design size before scaling: at zoom 2 the footer's y of -20 becomes
// 496 - 20 = 476, then 952. A line without ink gets an empty box but keeps its item.
TRect BoxOf(const TProgramForm &form, const TPage &page, const TTextLine &line)
{
    const TTextInk *ink = form.art().Ink(line.Text, PixelsFromPoints(line.Points) * page.Zoom());
    return ink ? ink->Box.Translated(line.PlaceOn(page.DesignSize()) * page.Zoom()) : TRect();
}

} // namespace

// Built from the form's state, not from the page's pixels, so each stage here must list what
// ShowStage and SetZoom draw for it.
std::vector<TItem> OnPage(const TProgramForm &form)
{
    std::vector<TItem> items;
    const TPage *page = form.page();
    if (!page)
        return items;
    const int zoom = page->Zoom();
    const auto line = [&](const TTextLine &shown, TItem::TKind kind) {
        items.push_back({kind, std::string(shown.Text), BoxOf(form, *page, shown)});
    };
    const auto cards = [&] {
        for (int slot = 0; slot < CardSet::SlotCount; ++slot)
            items.push_back({TItem::TKind::Card, CardSet::PictureName(form.cards()[size_t(slot)]),
                             TRect(CardSet::SlotPlace(slot) * zoom, form.cardList().Size())});
    };
    switch (form.stage()) {
    case TProgramForm::TStage::FirstDeal:
        line(Texts::Ask1, TItem::TKind::Line);
        line(Texts::Ask2, TItem::TKind::Line);
        cards();
        break;
    case TProgramForm::TStage::Thinking:
        // Nothing is shown until the first tick; from tick 5 to tick 10 picture 5 stays, though
        // the later ticks draw none.
        if (form.figureShown() >= 0)
            items.push_back({TItem::TKind::Figure, FigureName,
                             TRect(TProgramForm::FigurePlace * zoom, form.animateList().Size())});
        if (const TTextLine *shown = form.animationLineShown())
            line(*shown, TItem::TKind::Line);
        break;
    case TProgramForm::TStage::Reveal:
        line(Texts::Reveal1, TItem::TKind::Line);
        line(Texts::Reveal2, TItem::TKind::Line);
        cards();
        break;
    }
    line(Texts::Footer, TItem::TKind::Footer);
    // Reading order, top to bottom and then left to right: the upper cards (y 10 at zoom 1) come
    // before the lines pushed ahead of them.
    std::stable_sort(items.begin(), items.end(), [](const TItem &a, const TItem &b) {
        return std::tuple(a.Rect.Y, a.Rect.X) < std::tuple(b.Rect.Y, b.Rect.X);
    });
    return items;
}

// Keeps the order of now; an item equal to one in before is left out, however often it occurs.
std::vector<TItem> Came(const std::vector<TItem> &before, const std::vector<TItem> &now)
{
    std::vector<TItem> came;
    for (const TItem &item : now)
        if (std::find(before.begin(), before.end(), item) == before.end())
            came.push_back(item);
    return came;
}

// Cards are gathered apart from the rest, so they end up together on one last row wherever they
// stood among the items.
std::string Notice(const std::vector<TItem> &items)
{
    std::string lines, cards;
    for (const TItem &item : items) {
        if (!item.Announced())
            continue;
        std::string &to = item.Kind == TItem::TKind::Card ? cards : lines;
        const char *separator = item.Kind == TItem::TKind::Card ? ", " : "\n";
        if (!to.empty())
            to += separator;
        to += item.Name;
    }
    // The line break goes in only after other text, so cards alone start no empty row.
    if (!cards.empty())
        lines += (lines.empty() ? "" : "\n") + cards;
    return lines;
}

} // namespace Words
