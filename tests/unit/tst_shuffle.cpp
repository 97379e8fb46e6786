// SPDX-License-Identifier: GPL-3.0-or-later
// The shuffle of a deal: exactly twelve swaps of two different slots, the
// card back kept in place, and a distribution that is this process's, not
// uniform.
#include "trick/Cards.h"
#include "trick/RandomSource.h"
#include "Requirements.h"
#include "ScriptedRandom.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <limits>
#include <numeric>
#include <random>

namespace {

// A deal before its shuffle: slot i holds card i, or card 6 + i.
TCardSlots Ordered(bool second)
{
    TCardSlots deal{};
    std::iota(deal.begin(), deal.end(), second ? 6 : 0);
    return deal;
}

TDeal Deal(bool second)
{
    return second ? TDeal::Second : TDeal::First;
}

// Rank of an order of 0..n-1 among all n! orders (Lehmer code).
int Rank(const std::vector<int> &order)
{
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        int smaller = 0;
        for (size_t j = i + 1; j < order.size(); ++j)
            smaller += order[j] < order[i];
        rank = rank * static_cast<int>(order.size() - i) + smaller;
    }
    return rank;
}

std::vector<int> Order(const TCardSlots &deal, int n, int first)
{
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        order.push_back(deal[static_cast<size_t>(i)] - first);
    return order;
}

// Upper bound for a chi-square statistic with dof degrees of freedom at about
// p = 1e-6 (Wilson-Hilferty): a sound shuffle fails it once in a million runs.
double ChiSquareBound(int dof)
{
    const double z = 4.75;
    const double k = dof;
    const double t = 1.0 - 2.0 / (9.0 * k) + z * std::sqrt(2.0 / (9.0 * k));
    return k * t * t * t;
}

} // namespace

class TestShuffle : public QObject
{
    Q_OBJECT

private slots:
    // Guards against a shuffle that swaps a slot with itself or keeps a
    // repeated draw: every repeat of a must be thrown away and drawn again.
    void repeatedDrawsAreDiscarded_data();
    void repeatedDrawsAreDiscarded();
    // Guards against the second deal ever moving the card back.
    void secondDealNeverTouchesSlotFive();
    // Guards against a first deal that leaves some card stuck in some slot.
    void firstDealReachesEverySlot();
    // Guards against a shuffle replaced by a uniform one (or one of another
    // step count): twelve swaps make only even orders, with their own odds.
    void distributionIsTheTwelveSwapProcess();
    // Guards against deals that depend on the standard library: the same
    // start must give the numbers libstdc++'s uniform distribution gives
    // (which dealt the README's screenshots), whatever library the program
    // is built with (libc++ in the browser maps them otherwise).
    void numbersAreLibstdcxxUniformOnes_data();
    void numbersAreLibstdcxxUniformOnes();
};

void TestShuffle::repeatedDrawsAreDiscarded_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("repeats");
    QTest::newRow("first deal, no repeats") << false << 0;
    QTest::newRow("first deal, one repeat per swap") << false << 1;
    QTest::newRow("first deal, three repeats per swap") << false << 3;
    QTest::newRow("second deal, two repeats per swap") << true << 2;
}

void TestShuffle::repeatedDrawsAreDiscarded()
{
    QFETCH(bool, second);
    QFETCH(int, repeats);
    const int n = second ? 5 : 6;

    // Swap k exchanges slots k mod n and (k + 2) mod n, after drawing a
    // again `repeats` times as b.
    std::vector<int> script;
    TCardSlots expected = Ordered(second);
    for (int k = 0; k < 12; ++k) {
        const int a = k % n, b = (k + 2) % n;
        script.push_back(a);
        script.insert(script.end(), static_cast<size_t>(repeats), a);
        script.push_back(b);
        std::swap(expected[static_cast<size_t>(a)], expected[static_cast<size_t>(b)]);
    }
    script.push_back(0); // one spare number: the shuffle must not take it

    TScriptedRandom random(script);
    TCardSlots deal = Ordered(second);
    ShuffleCards(deal, Deal(second), random);

    QCOMPARE(deal, expected);
    QCOMPARE(random.Left(), size_t(1));
    QVERIFY(std::all_of(random.Ranges.begin(), random.Ranges.end(), [n](int r) { return r == n; }));
}

void TestShuffle::secondDealNeverTouchesSlotFive()
{
    TTwisterRandom random(20261215);
    for (int round = 0; round < 2000; ++round) {
        TCardSlots deal = Ordered(true);
        ShuffleCards(deal, TDeal::Second, random);
        QCOMPARE(int(deal[5]), Req::At(QStringLiteral("cards.back")).toInt());
        std::vector<int> faces(deal.begin(), deal.begin() + 5);
        std::sort(faces.begin(), faces.end());
        QCOMPARE(faces, Req::Ints(QStringLiteral("cards.second_faces")));
    }
}

void TestShuffle::firstDealReachesEverySlot()
{
    TTwisterRandom random(7);
    bool reached[6][6] = {};
    for (int round = 0; round < 2000; ++round) {
        TCardSlots deal = Ordered(false);
        ShuffleCards(deal, TDeal::First, random);
        for (int slot = 0; slot < 6; ++slot)
            reached[deal[static_cast<size_t>(slot)]][slot] = true;
    }
    for (int card = 0; card < 6; ++card)
        for (int slot = 0; slot < 6; ++slot)
            QVERIFY2(reached[card][slot], qPrintable(QStringLiteral("card %1 never in slot %2").arg(card).arg(slot)));
}

void TestShuffle::distributionIsTheTwelveSwapProcess()
{
    // Exact odds of each of the 720 orders after twelve swaps of a uniformly
    // chosen pair of different slots: a small dynamic programme over orders.
    std::vector<std::vector<int>> orders;
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    const int count = static_cast<int>(orders.size());

    std::vector<double> exact(static_cast<size_t>(count), 0.0);
    exact[0] = 1.0;
    for (int step = 0; step < 12; ++step) {
        std::vector<double> next(static_cast<size_t>(count), 0.0);
        for (int r = 0; r < count; ++r) {
            if (exact[static_cast<size_t>(r)] == 0.0)
                continue;
            for (int a = 0; a < 6; ++a)
                for (int b = a + 1; b < 6; ++b) {
                    std::vector<int> o = orders[static_cast<size_t>(r)];
                    std::swap(o[static_cast<size_t>(a)], o[static_cast<size_t>(b)]);
                    next[static_cast<size_t>(Rank(o))] += exact[static_cast<size_t>(r)] / 15.0;
                }
        }
        exact.swap(next);
    }

    const int samples = 400 * count;
    std::vector<int> seen(static_cast<size_t>(count), 0);
    TTwisterRandom random(12);
    for (int i = 0; i < samples; ++i) {
        TCardSlots deal = Ordered(false);
        ShuffleCards(deal, TDeal::First, random);
        ++seen[static_cast<size_t>(Rank(Order(deal, 6, 0)))];
    }

    double againstExact = 0.0, againstUniform = 0.0;
    int possible = 0;
    for (int r = 0; r < count; ++r) {
        const double o = seen[static_cast<size_t>(r)];
        const double e = exact[static_cast<size_t>(r)] * samples;
        if (e == 0.0) {
            QCOMPARE(o, 0.0); // an order the process cannot make was made
            continue;
        }
        ++possible;
        againstExact += (o - e) * (o - e) / e;
        const double u = double(samples) / count;
        againstUniform += (o - u) * (o - u) / u;
    }
    QCOMPARE(possible, 360); // twelve swaps always make an even order
    QVERIFY2(againstExact < ChiSquareBound(possible - 1), qPrintable(QString::number(againstExact)));
    // The same sample is far from uniform, so the bound above can tell the two apart.
    QVERIFY2(againstUniform > ChiSquareBound(count - 1), qPrintable(QString::number(againstUniform)));
}

void TestShuffle::numbersAreLibstdcxxUniformOnes_data()
{
    QTest::addColumn<quint64>("start");
    QTest::addColumn<int>("n");
    QTest::newRow("the screenshots' start, a slot") << quint64(2026) << 6;
    QTest::newRow("a slot of the second deal") << quint64(20261215) << 5;
    QTest::newRow("one choice") << quint64(7) << 1;
    QTest::newRow("two") << quint64(12) << 2;
    QTest::newRow("a large range") << quint64(99) << 1'000'000'007;
    QTest::newRow("the largest range") << quint64(3) << std::numeric_limits<int>::max();
}

void TestShuffle::numbersAreLibstdcxxUniformOnes()
{
#ifndef __GLIBCXX__
    QSKIP("the numbers are compared with libstdc++'s own distribution");
#else
    QFETCH(quint64, start);
    QFETCH(int, n);
    TTwisterRandom random(start);
    std::mt19937_64 engine(start);
    for (int i = 0; i < 2000; ++i)
        QCOMPARE(random.Next(n), std::uniform_int_distribution<int>(0, n - 1)(engine));
#endif
}

QTEST_APPLESS_MAIN(TestShuffle)
#include "tst_shuffle.moc"
