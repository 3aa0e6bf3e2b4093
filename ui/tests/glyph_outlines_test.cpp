// Large glyphs come out the same however the face's other sizes were drawn in between.

#include "ui/src/detail/glyph_outlines.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "ui/tests/test_support.hpp"

namespace {

QList<QGlyphRun> shaped(const QString& text, int pixel_size) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixel_size);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

QImage drawn(const QList<QGlyphRun>& runs) {
    QImage image(700, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (const QGlyphRun& run : runs) ui::detail::draw_glyph_run(painter, {10, 10}, run);
    return image;
}

TEST(GlyphOutlines, ALargeGlyphIsDrawnAlikeBeforeAndAfterASmallSizeOfItsFace) {
    ui::testing::Harness h;
    const QList<QGlyphRun> large = shaped("Write", 179);
    const QImage first = drawn(large);
    drawn(shaped("Write", 13));  // sets the shared face to a small size
    const QImage again = drawn(large);
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first == drawn({})) << "the glyphs were drawn";
}

}  // namespace
