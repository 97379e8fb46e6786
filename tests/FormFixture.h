// SPDX-License-Identifier: GPL-3.0-or-later
// The real window, shown on Qt's offscreen platform, with a seeded source so
// that every run deals the same cards.
#pragma once

#include "ProgramUnit.h"
#include "RandomSource.h"

#include <QTest>
#include <QTimer>

#include <memory>

inline std::unique_ptr<TProgramForm> ShownForm(std::uint64_t seed = 42)
{
    auto form = std::make_unique<TProgramForm>(std::make_unique<TSeededRandom>(seed));
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// Everything a click or a tick may change, to compare before and after.
struct TFormState
{
    quint8 Stage;
    TCardSlots Cards;
    qint32 FrameNo;
    qint32 PassNo;
    bool TimerActive;
    int TimerInterval;
    Qt::CursorShape Cursor;
    QImage Page;

    explicit TFormState(const TProgramForm &form)
        : Stage(form.Stage)
        , Cards(form.Cards)
        , FrameNo(form.FrameNo)
        , PassNo(form.PassNo)
        , TimerActive(form.AnimateTimer->isActive())
        , TimerInterval(form.AnimateTimer->interval())
        , Cursor(form.cursor().shape())
        , Page(form.Page->Image().copy())
    {
    }

    bool operator==(const TFormState &) const = default;
};
