/*
 * Caches text shaping at several levels: shaped chunks, unwrapped paragraphs, wrapped layouts,
 * measured extents, line widths and single glyphs. wrapped(), measure() and prepare() split the
 * text at '\n' through for_each_paragraph, and each paragraph is looked up by a byte key made of
 * size, runs and text (or its digest). On a miss, paragraph() builds the paragraph from chunks
 * that shaped_chunk() finds or shapes. The generation caches keep what was used since the previous
 * end_frame(); release_retired() then frees the rest in timed slices, while held_chunks_ and
 * held_paragraphs_ let entries return as long as some holder still owns them.
 */
#include "ui/src/detail/text_system_impl.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "ui/src/detail/paragraph_chunks.hpp"

namespace ui::detail {

namespace {

// Texts longer than this are named by their digest, which is made faster than a hash table
// hashes and compares the text.
constexpr std::size_t NAMED_BY_DIGEST = 256;

// Builds a byte string that equals another only when size, wrap width, every run's length, weight,
// style and family, and the text all match bit for bit. Each family ends in a NUL so it cannot run
// into the next run's length bytes. A tag byte marks whether the text follows inline or as its
// digest, so the two forms never match each other. When given, `known` must be the digest of
// `text`.
std::string layout_key(std::string_view text, float size, std::span<const TextRun> runs, float wrap,
                       const TextDigest* known = nullptr) {
    std::string key;
    key.reserve(text.size() + 24 + runs.size() * 24);
    append_bytes(key, &size, sizeof size);
    append_bytes(key, &wrap, sizeof wrap);
    for (const auto& r : runs) {
        std::uint32_t len = static_cast<std::uint32_t>(r.len);
        append_bytes(key, &len, sizeof len);
        append_bytes(key, &r.font.weight, sizeof r.font.weight);
        key.push_back(static_cast<char>(r.font.style));
        key += r.font.family;
        key.push_back('\0');
    }
    // A 256-byte text is copied into the key as it is; a 257-byte text adds only its digest.
    if (text.size() <= NAMED_BY_DIGEST) {
        key.push_back('\x01');
        key.append(text);
    } else {
        key.push_back('\x02');
        const TextDigest digest = known ? *known : digest_of(text);
        append_bytes(key, &digest, sizeof digest);
    }
    return key;
}

// A paragraph is named by its runs' ids too: painting picks each run's colours by id.
std::string paragraph_key(std::string_view text, float size, const CoveredRuns& covered,
                          const TextDigest* digest) {
    // Every unwrapped shape uses -2 as its wrap field, so one paragraph has one key whichever call
    // built it; the run ids go last.
    std::string key = layout_key(text, size, covered.runs, -2.f, digest);
    for (std::size_t id : covered.ids) append_bytes(key, &id, sizeof id);
    return key;
}

}  // namespace

std::expected<void, std::string> TextSystemImpl::add_fonts(
    std::span<const std::span<const std::uint8_t>> fonts, QtFonts::Lifetime lifetime) {
    // Whatever fonts_.add returns, every cache is emptied, glyphs and widths included: each one
    // was shaped with the fonts known before, and a family may now resolve to another face.
    std::expected<void, std::string> added = fonts_.add(fonts, lifetime);
    glyphs_.clear();
    held_chunks_.clear();
    chunks_.clear();
    paragraphs_.clear();
    held_paragraphs_.clear();
    wrapped_.clear();
    extents_.clear();
    line_widths_.clear();
    return added;
}

std::vector<std::string> TextSystemImpl::families() const {
    return QtFonts::families();
}

QString TextSystemImpl::resolve_family(std::string_view family) {
    return fonts_.resolve_family(family);
}

const QFont& TextSystemImpl::font(const Font& f, float size) {
    return fonts_.font(f, size);
}

std::shared_ptr<const Paragraph> TextSystemImpl::line(std::string_view text, float size,
                                                      std::span<const TextRun> runs, Keep keep) {
    // The runs are stretched over the whole text by cover() first; a line has no known digest.
    return paragraph(text, size, cover(text.size(), runs), nullptr, keep);
}

// Answers from line_widths_ first, then from a paragraph already cached under the same key;
// otherwise it shapes with Keep::OnlyNow, so only the width is stored and no shape stays in
// memory.
float TextSystemImpl::line_width(std::string_view text, float size, std::span<const TextRun> runs) {
    const CoveredRuns covered = cover(text.size(), runs);
    std::string key = paragraph_key(text, size, covered, nullptr);
    if (auto it = line_widths_.find(key); it != line_widths_.end()) return it->second;
    const std::shared_ptr<const Paragraph>* kept = paragraphs_.find(key);
    const float width =
        kept ? (*kept)->width : paragraph(text, size, covered, nullptr, Keep::OnlyNow)->width;
    // At kMaxLineWidths (131072) entries the whole map is emptied at once rather than evicting a
    // single entry.
    if (line_widths_.size() >= kMaxLineWidths) line_widths_.clear();
    line_widths_.emplace(std::move(key), width);
    return width;
}

// Looks in the current chunk cache, then among chunks some layout still holds, and only then
// shapes. shaped_ counts only real shaping, which is what tests read through shaped_count().
std::shared_ptr<const ShapedChunk> TextSystemImpl::shaped_chunk(std::string_view text, float size,
                                                                std::span<const TextRun> runs,
                                                                bool of_long_paragraph, Keep keep) {
    std::string key = layout_key(text, size, runs, -2.f);
    if (auto* hit = chunks_.find(key)) return *hit;
    // Chunks of a long paragraph live as long as a layout holds them, used or not this frame:
    // the next edit of the paragraph finds them again.
    if (std::shared_ptr<const ShapedChunk> alive = held_chunks_.find(key)) {
        // Putting a held chunk back into the current generation keeps it past the next
        // end_frame(), so later lookups find it in chunks_.
        chunks_.current.emplace(std::move(key), alive);
        return alive;
    }
    ++shaped_;
    std::shared_ptr<const ShapedChunk> shaped = shape_chunk(text, size, runs, fonts_);
    // A chunk shaped for one use is stored nowhere, not even among held chunks.
    if (keep == Keep::OnlyNow) return shaped;
    if (of_long_paragraph) held_chunks_.hold(key, shaped);
    chunks_.current.emplace(std::move(key), shaped);
    return shaped;
}

// A cache hit asked with WhileHeld is also registered as held, so it can still be found after the
// generations drop it. On a miss the text is cut by chunk_ends(), each chunk gets the runs of its
// own byte range, and add_chunk() is told whether the chunk starts and ends at a break.
// measure_words() runs only after all chunks are added.
std::shared_ptr<const Paragraph> TextSystemImpl::paragraph(std::string_view text, float size,
                                                           const CoveredRuns& covered,
                                                           const TextDigest* digest, Keep keep) {
    std::string key = paragraph_key(text, size, covered, digest);
    if (auto* hit = paragraphs_.find(key)) {
        if (keep == Keep::WhileHeld) held_paragraphs_.hold(key, *hit);
        return *hit;
    }
    if (std::shared_ptr<const Paragraph> alive = held_paragraphs_.find(key)) {
        paragraphs_.current.emplace(std::move(key), alive);
        return alive;
    }

    auto p = std::make_shared<Paragraph>();
    p->text.assign(text);
    p->font_size = size;
    // Room for about one break every four bytes: 40 bytes reserve 11 slots in each of the four
    // tables.
    for (auto* table : {&p->breaks, &p->break_end}) table->reserve(text.size() / 4 + 1);
    for (auto* table : {&p->break_x, &p->break_end_x}) table->reserve(text.size() / 4 + 1);
    const std::vector<ChunkEnd> ends = chunk_ends(text, covered.runs.size());
    std::size_t byte = 0;
    // runs_at moves forward across calls to runs_between, so the byte ranges must come in
    // increasing order, as the loop gives them.
    RunCursor runs_at;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const ChunkEnd& end = ends[i];
        const CoveredRuns own = runs_between(covered, byte, end.byte, runs_at);
        Paragraph::Chunk chunk;
        chunk.shaped =
            shaped_chunk(text.substr(byte, end.byte - byte), size, own.runs, ends.size() > 1, keep);
        chunk.run_ids = own.ids;
        chunk.byte = byte;
        p->add_chunk(std::move(chunk), i == 0 || ends[i - 1].at_break,
                     end.at_break || i + 1 == ends.size());
        byte = end.byte;
    }
    p->measure_words();
    // With OnlyNow neither the paragraph nor its chunks are stored.
    if (keep == Keep::OnlyNow) return p;
    if (keep == Keep::WhileHeld) held_paragraphs_.hold(key, p);
    paragraphs_.current.emplace(std::move(key), p);
    return p;
}

// Splits at each '\n', which belongs to neither side. "ab\ncd\n" gives "ab", "cd" and "" as
// indices 0, 1 and 2; an empty text gives one empty paragraph.
template <class OnParagraph>
void TextSystemImpl::for_each_paragraph(std::string_view text, float size,
                                        std::span<const TextRun> runs, const TextDigest* digest,
                                        OnParagraph&& on_paragraph, Keep keep) {
    const CoveredRuns covered = cover(text.size(), runs);
    std::size_t start = 0;
    RunCursor runs_at;
    for (std::uint32_t index = 0;; ++index) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // A text of one paragraph is named by the same digest.
        const bool whole = start == 0 && end == text.size();
        on_paragraph(index, paragraph(text.substr(start, end - start), size,
                                      runs_between(covered, start, end, runs_at),
                                      whole ? digest : nullptr, keep));
        if (end >= text.size()) break;
        start = end + 1;
    }
}

std::shared_ptr<const TextLayout> TextSystemImpl::wrapped(std::string_view text, float size,
                                                          std::span<const TextRun> runs,
                                                          float wrap_width,
                                                          const TextDigest* digest) {
    // Widths are rounded down to 1/64 so that close widths share one entry: 100.03 becomes 6401/64
    // = 100.015625.
    if (wrap_width >= 0) wrap_width = std::floor(wrap_width * 64.f) / 64.f;
    const CoveredRuns covered = cover(text.size(), runs);
    std::string key = layout_key(text, size, covered.runs, wrap_width, digest);
    if (auto* hit = wrapped_.find(key)) return *hit;

    auto out = std::make_shared<TextLayout>();
    for_each_paragraph(
        text, size, covered.runs, digest,
        [&](std::uint32_t index, std::shared_ptr<const Paragraph> para) {
            // The layout takes the first paragraph's ascent and descent.
            if (index == 0) {
                out->ascent = para->ascent;
                out->descent = para->descent;
            }
            // The minimum content width is the widest word of any paragraph; the maximum is the
            // widest paragraph laid out from its first break to its last without wrapping.
            out->min_content_width = std::max(out->min_content_width, para->widest_word);
            out->max_content_width =
                std::max(out->max_content_width, para->line_width(0, para->breaks.size() - 1));
            // Each line is stored with its paragraph index, and the layout is as wide as its
            // widest line.
            for_each_line(*para, wrap_width,
                          [&](std::uint32_t from, std::uint32_t to, float x0, float width) {
                              out->lines.push_back({index, from, to, x0, width});
                              out->width = std::max(out->width, width);
                          });
            out->paragraphs.push_back(std::move(para));
        });
    wrapped_.current.emplace(std::move(key), out);
    return out;
}

// With `held`, paragraphs are kept as WhileHeld and pushed into it, so they stay findable while
// that vector owns them; without it they are kept only for later frames.
void TextSystemImpl::prepare(std::string_view text, float size, std::span<const TextRun> runs,
                             std::vector<std::shared_ptr<const void>>* held) {
    const CoveredRuns covered = cover(text.size(), runs);
    for_each_paragraph(
        text, size, covered.runs, nullptr,
        [held](std::uint32_t, const std::shared_ptr<const Paragraph>& paragraph) {
            if (held) held->push_back(paragraph);
        },
        held ? Keep::WhileHeld : Keep::ForLater);
}

// Rounds the width and builds the key exactly as wrapped() does, so a wrapped layout under the
// same key can answer without walking lines.
TextSystemImpl::Extent TextSystemImpl::measure(std::string_view text, float size,
                                               std::span<const TextRun> runs, float wrap_width,
                                               const TextDigest* digest) {
    if (wrap_width >= 0) wrap_width = std::floor(wrap_width * 64.f) / 64.f;
    const CoveredRuns covered = cover(text.size(), runs);
    std::string key = layout_key(text, size, covered.runs, wrap_width, digest);
    if (auto* hit = extents_.find(key)) return *hit;
    // An answer taken from a wrapped layout is not copied into extents_.
    if (auto* laid = wrapped_.find(key)) return {(*laid)->width, (*laid)->lines.size()};

    Extent out;
    for_each_paragraph(text, size, covered.runs, digest,
                       [&](std::uint32_t, const std::shared_ptr<const Paragraph>& para) {
                           // Wrapping at zero reads the counts the paragraph measured for itself
                           // instead of walking its lines.
                           if (wrap_width == 0) {
                               // The narrowest measure: every word a line of its own.
                               out.width = std::max(out.width, para->widest_word);
                               out.lines += para->lines_at_zero;
                               return;
                           }
                           for_each_line(*para, wrap_width,
                                         [&](std::uint32_t, std::uint32_t, float, float width) {
                                             out.width = std::max(out.width, width);
                                             ++out.lines;
                                         });
                       });
    extents_.current.emplace(std::move(key), out);
    return out;
}

std::uint64_t TextSystemImpl::next_id() {
    // Ids start at 1 and come from one atomic counter, so instances made on different threads
    // never share one.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// The float size is copied bit for bit into an integer; the face fills the upper 32 bits and the
// size bits the lower ones, the code point is mixed in, and multiplications spread the bits.
std::size_t TextSystemImpl::GlyphKeyHash::operator()(const GlyphKey& k) const {
    std::uint32_t size;
    std::memcpy(&size, &k.size, sizeof size);
    std::uint64_t h = (static_cast<std::uint64_t>(k.face) << 32 | size) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(k.code_point);
    return static_cast<std::size_t>(h * 0xC2B2AE3D27D4EB4FULL ^ (h >> 29));
}

const TextSystemImpl::Glyph& TextSystemImpl::glyph(const Font& font, char32_t code_point,
                                                   float size) {
    // Maps the font to a face index and uses the same cache as faces.
    return glyph(faces_.add(font), code_point, size);
}

const TextSystemImpl::Glyph& TextSystemImpl::glyph(GlyphFace face, char32_t code_point,
                                                   float size) {
    const GlyphKey key{face.index, size, code_point};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // The map is emptied only on a miss at kMaxGlyphs (16384); references returned before stay
    // valid until then, or until add_fonts() clears it.
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();
    static const Font fallback;
    // A face that faces_ cannot resolve is shaped with a default Font.
    const Font* font = faces_.request(face);
    const std::string utf8 = morva_types::utf8::encode(code_point);
    TextRun run;
    run.len = utf8.size();
    run.font = font ? *font : fallback;
    // Shaped for this cache alone: the glyph needs none of the text caches' tables.
    const std::shared_ptr<const Paragraph> shaped =
        line(utf8, size, std::span<const TextRun>(&run, 1), Keep::OnlyNow);
    // The segments cover the whole shaped text, counted in UTF-16 units.
    Glyph made{shaped->segments_between(0, shaped->u16_size), shaped->ascent, shaped->descent};
    return glyphs_.emplace(key, std::move(made)).first->second;
}

void TextSystemImpl::end_frame() {
    // Only the generation caches turn over; glyphs, line widths and held entries do not depend on
    // frames.
    chunks_.swap();
    paragraphs_.swap();
    wrapped_.swap();
    extents_.swap();
}

// Frees retired entries in batches and reads the clock between them, so the budget can be overrun
// by about one batch. A zero budget frees nothing and only reports whether entries remain; the
// caller calls again when true.
bool TextSystemImpl::release_retired(std::chrono::microseconds budget) {
    const auto until = std::chrono::steady_clock::now() + budget;
    bool more = has_retired();
    // A shaped chunk takes some tens of microseconds to free: look at the clock every few.
    while (more && std::chrono::steady_clock::now() < until) {
        const bool chunks_left = chunks_.release(4);
        const bool paragraphs_left = paragraphs_.release(4);
        const bool wrapped_left = wrapped_.release(4);
        // Extents carry no shapes and are cheap to free, so they go 64 at a time.
        const bool extents_left = extents_.release(64);
        more = chunks_left || paragraphs_left || wrapped_left || extents_left;
    }
    return more;
}

}  // namespace ui::detail
