#include "src/markdown/long_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva-types/src/utf8.hpp"

namespace quillora_desk::markdown {
namespace {

std::string words(std::size_t bytes, unsigned seed) {
    std::string text;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    while (text.size() < bytes) {
        for (unsigned n = 2 + next() % 8; n > 0; --n) text += static_cast<char>('a' + next() % 26);
        text += ' ';
    }
    text.resize(bytes);
    return text;
}

std::string joined(const std::vector<Spans>& slices) {
    std::string out;
    for (const Spans& slice : slices) {
        for (const Span& span : slice) out += span.text;
    }
    return out;
}

std::size_t bytes_of(const Spans& slice) {
    std::size_t n = 0;
    for (const Span& span : slice) n += span.text.size();
    return n;
}

TEST(LongLines, ShortLinesStayWholeAndLongOnesAreCutAfterWhiteSpace) {
    const Spans short_line = parse_inline(words(LONG_LINE_BYTES, 1));
    EXPECT_EQ(cut_long_line(short_line), std::vector<Spans>{short_line});

    const std::string text = words(200'000, 2);
    const std::vector<Spans> slices = cut_long_line(parse_inline(text));
    EXPECT_EQ(joined(slices), text);
    ASSERT_GT(slices.size(), 200'000 / SLICE_MAX_BYTES);
    for (std::size_t i = 0; i + 1 < slices.size(); ++i) {
        EXPECT_GE(bytes_of(slices[i]), SLICE_MIN_BYTES) << i;
        EXPECT_LE(bytes_of(slices[i]), SLICE_MAX_BYTES + 16) << i << ": up to the next space";
        EXPECT_EQ(slices[i].back().text.back(), ' ') << i;
    }

    // Spans keep their kind on both sides of a cut; formulas are never cut.
    const std::string bold = "**" + words(9000, 3) + "**";
    // Dollars around 3000 x, written in place: g++ 12 at -O3 warns falsely on "$" +
    // std::string(3000, 'x') + "$" (-Warray-bounds, taking the copy to land inside the
    // temporary's small-string buffer) when each test source is compiled on its own.
    std::string formula(3002, 'x');
    formula.front() = formula.back() = '$';
    const std::vector<Spans> mixed =
        cut_long_line(parse_inline(words(1500, 4) + formula + " " + bold));
    for (const Spans& slice : mixed) {
        for (const Span& span : slice) {
            if (span.kind == Span::Math) {
                EXPECT_EQ(span.text.size(), 3000u);
            }
        }
    }
    EXPECT_EQ(mixed.back().back().kind, Span::Bold);
    EXPECT_EQ(mixed[mixed.size() - 2].back().kind, Span::Bold);
}

TEST(LongLines, TextWithoutWhiteSpaceIsCutBetweenCharacters) {
    std::string text;
    while (text.size() < 100'000) text += "\xC3\xA9{\"k\":1},";
    const std::vector<Spans> slices = cut_long_line(parse_inline(text));
    EXPECT_EQ(joined(slices), text);
    ASSERT_GT(slices.size(), 3u);
    for (const Spans& slice : slices) {
        EXPECT_TRUE(morva_types::utf8::is_valid(slice.front().text));
        EXPECT_LE(bytes_of(slice), SLICE_MAX_BYTES + SLICE_MIN_BYTES);
    }
}

// An edit changes the slices around it only: the others come out the same, so that what was
// built and measured for them serves again.
TEST(LongLines, AnEditChangesOnlyTheSlicesAroundIt) {
    const std::string before = words(300'000, 5);
    for (const std::string& inserted : {std::string("x"), std::string(" "), words(5000, 6)}) {
        std::string after = before;
        after.insert(150'001, inserted);
        const std::vector<Spans> old_slices = cut_long_line(parse_inline(before));
        const std::vector<Spans> new_slices = cut_long_line(parse_inline(after));
        std::size_t head = 0;
        while (head < old_slices.size() && head < new_slices.size() &&
               old_slices[head] == new_slices[head]) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < old_slices.size() - head && tail < new_slices.size() - head &&
               old_slices[old_slices.size() - 1 - tail] ==
                   new_slices[new_slices.size() - 1 - tail]) {
            ++tail;
        }
        EXPECT_LE(new_slices.size() - head - tail, 3u + inserted.size() / SLICE_MIN_BYTES)
            << inserted.size();
    }
}

bool same_cuts(const LineCuts& a, const LineCuts& b) {
    if (a.slices.size() != b.slices.size()) return false;
    for (std::size_t i = 0; i < a.slices.size(); ++i) {
        const LineCuts::Slice &x = a.slices[i], &y = b.slices[i];
        if (x.end != y.end || x.carried != y.carried || x.plain != y.plain ||
            x.kinds.ascii != y.kinds.ascii || x.kinds.wide != y.kinds.wide) {
            return false;
        }
    }
    return true;
}

// Cutting a line again after an edit of plain text gives what cutting the new line whole gives,
// slices and cuts alike, in prose with markup across the cuts, in a phrase repeated and in Chinese;
// an edit that holds or meets markup is left to a whole parse.
TEST(LongLines, ALineCutAgainAfterAnEditIsCutAsAWholeParseCutsIt) {
    std::string mixed = words(20'000, 7) + "**" + words(30'000, 8) + "** $x^2$ [a](b) " +
                        words(20'000, 9) + " `" + words(20'000, 10) + "` ";
    std::string lorem, chinese;
    while (lorem.size() < 90'000) lorem += "lorem ipsum ";
    while (chinese.size() < 90'000) chinese += "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84 \xE5\xAD\x97 ";
    const std::vector<std::string> insertions = {"a", "xy", " ", "  word ", "\xC3\xA9", "*", "$"};
    unsigned seed = 3;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (std::string text : {mixed, lorem, chinese}) {
        CutLine kept = cut_line(text);
        std::size_t quick = 0;
        for (int edit = 0; edit < 60; ++edit) {
            std::size_t at = next() % text.size();
            while (at > 0 &&
                   morva_types::utf8::is_continuation(static_cast<unsigned char>(text[at])))
                --at;
            std::size_t removed = next() % 3 == 0 ? 1 + next() % 4 : 0;
            removed = std::min(removed, text.size() - at);
            while (at + removed < text.size() &&
                   morva_types::utf8::is_continuation(
                       static_cast<unsigned char>(text[at + removed]))) {
                ++removed;
            }
            const std::string& inserted = insertions[next() % insertions.size()];
            text.replace(at, removed, inserted);
            const CutLine fresh = cut_line(text);
            if (auto again =
                    recut_line(kept.slices, *kept.cuts, text, at, removed, inserted.size())) {
                ++quick;
                ASSERT_EQ(again->slices, fresh.slices) << "edit " << edit;
                ASSERT_TRUE(same_cuts(*again->cuts, *fresh.cuts)) << "edit " << edit;
            }
            kept = fresh;
        }
        EXPECT_GE(quick, 20u) << "most edits of plain text go the quick way";
    }
}

// Cutting again reads the line around the edit only: a change far away that the edit does not
// tell of is not seen.
TEST(LongLines, CuttingAgainReadsOnlyAroundTheEdit) {
    std::string text = words(200'000, 11);
    const CutLine before = cut_line(text);
    text.insert(100'001, 1, 'a');
    text[190'001] = text[190'001] == 'q' ? 'r' : 'q';  // untold
    const std::optional<CutLine> again =
        recut_line(before.slices, *before.cuts, text, 100'001, 0, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->slices.back(), before.slices.back());
    EXPECT_NE(joined(again->slices), text);
}

}  // namespace
}  // namespace quillora_desk::markdown
