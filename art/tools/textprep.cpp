// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: renders each of the program's lines from the built-in
// face, exactly as the page draws text live, and keeps only the ink.
//
//   textprep OUTDIR     writes OUTDIR/line0.png, line1.png, ...
#include "IndexedPng.h"
#include "Page.h"
#include "Texts.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <iterator>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: textprep OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int i = 0; i < int(std::size(Texts::All)); ++i) {
        const TTextLine &line = *Texts::All[i];
        TPage page(QSize(1000, 100), TPage::TText::Live);
        page.SetFont(line.Points, Qt::black);
        const QRect box = page.TextOut(QPoint(0, 0), line.Text);
        // Ink opaque, the rest of the box clear: 1 bit, coloured when drawn.
        QImage ink(box.size(), QImage::Format_ARGB32);
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x)
                ink.setPixel(x, y, page.Image().pixel(x, y) == qRgb(255, 255, 255) ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0));
        const QString name = out.filePath(QFileInfo(TPage::PrerenderedName(i)).fileName());
        if (box.right() >= 999 || !IndexedPng::Save(ink, name)) {
            std::fprintf(stderr, "textprep: cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}
