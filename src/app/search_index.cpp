/*
 * Keeps lower-cased copies of each document's title and content, ranks the documents against a
 * query by those copies and cuts a snippet around the first match. Call refresh with the current
 * document list before results or entry: it lines entries_ up with the list by id, so entry i
 * answers to docs[i], and update then lower-cases only the text that changed. results returns
 * indices into that list. search_snippet takes a document's content with its lower-cased copy,
 * finds the match in the copy and cuts the same byte range from the content.
 */
#include "src/app/search_index.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "morva-types/src/utf8.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::app {

namespace utf8 = morva_types::utf8;

void SearchIndex::update(Entry& entry, const docs::Doc& doc) {
    // The stored original is compared, not the lower-cased copy, so an unchanged document skips
    // to_lower; title and content are checked apart, so editing the title leaves the content's
    // copy alone.
    if (entry.title != doc.title) {
        entry.title = doc.title;
        entry.lower_title = text::to_lower(doc.title);
    }
    if (entry.content != doc.content) {
        entry.content = doc.content.str();
        entry.lower_content = text::to_lower(doc.content);
    }
}

void SearchIndex::refresh(const std::vector<docs::Doc>& docs) {
    // Same count and the same id at every position means the entries are already aligned, and only
    // update runs.
    const bool same_order =
        entries_.size() == docs.size() &&
        std::equal(docs.begin(), docs.end(), entries_.begin(),
                   [](const docs::Doc& doc, const Entry& entry) { return doc.id == entry.id; });
    if (!same_order) {
        // Documents were added, removed or moved: each keeps the entry of its id.
        std::unordered_map<std::string, Entry> by_id;
        // try_emplace keeps the first entry of a repeated id and leaves the later one unmoved.
        for (Entry& entry : entries_) by_id.try_emplace(entry.id, std::move(entry));
        // A default Entry has an empty title and content, so a new document gets both lower-cased
        // by update unless its text is empty too, where the empty copies are already right.
        std::vector<Entry> next(docs.size());
        for (std::size_t i = 0; i < docs.size(); ++i) {
            const auto found = by_id.find(docs[i].id);
            if (found != by_id.end()) {
                next[i] = std::move(found->second);
                // Erasing the match means a second document with the same id gets a fresh entry
                // instead of the moved-from one.
                by_id.erase(found);
            }
            // Sets the id on fresh entries; reused ones already carry it.
            next[i].id = docs[i].id;
        }
        entries_ = std::move(next);
    }
    for (std::size_t i = 0; i < docs.size(); ++i) update(entries_[i], docs[i]);
}

std::vector<std::size_t> SearchIndex::results(std::string_view query) const {
    std::vector<std::size_t> out;
    // Trimming only decides emptiness here; a non-empty query is matched as given, so " plan"
    // matches only titles containing " plan".
    if (text::trim(query).empty()) {
        for (std::size_t i = 0; i < std::min<std::size_t>(20, entries_.size()); ++i)
            out.push_back(i);
        return out;
    }
    std::vector<std::pair<int, std::size_t>> scored;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& title = entries_[i].lower_title;
        int score = 0;
        // With query "plan": title "plan" scores 20, "planning" 15, "my plan" 10; a content match
        // adds 1, so "my plan" with content scores 11, still below "planning".
        if (title == query)
            score = 20;
        else if (title.starts_with(query))
            score = 15;
        else if (title.find(query) != std::string::npos)
            score = 10;
        if (entries_[i].lower_content.find(query) != std::string::npos) score += 1;
        if (score > 0) scored.emplace_back(score, i);
    }
    // stable_sort with a descending comparator keeps document order among equal scores.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [score, index] : scored) out.push_back(index);
    return out;
}

namespace {

// Byte offsets into lower_content, while LEADING_CHARACTERS is counted in decoded characters.
constexpr std::size_t BYTES_BEFORE_MATCH = 20;
constexpr std::size_t BYTES_AFTER_MATCH = 60;
constexpr std::size_t LEADING_CHARACTERS = 80;

std::string with_spaces_for_line_feeds(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // Advances by each decoded character's length, so 80 characters can span more than 80 bytes;
    // it stops early at the end of the text.
    for (std::size_t n = 0; n < count && end < text.size(); ++n) {
        end += utf8::decode(text, end).len;
    }
    return text.substr(0, end);
}

}  // namespace

std::string search_snippet(std::string_view content, std::string_view lower_content,
                           std::string_view query) {
    const std::string_view q = text::trim(query);
    // Unlike results, the match uses the trimmed query; an empty one skips the search and falls
    // back to the leading characters.
    const std::size_t p = q.empty() ? std::string_view::npos : lower_content.find(q);
    if (p == std::string_view::npos) {
        return with_spaces_for_line_feeds(first_characters(content, LEADING_CHARACTERS));
    }
    // The positions come from the lower-cased copy, whose characters may be longer or shorter
    // than the content's: they are clamped and moved back onto the content's boundaries.
    const std::size_t s = utf8::floor_boundary(
        content, p > BYTES_BEFORE_MATCH ? p - BYTES_BEFORE_MATCH : std::size_t{0});
    // With a match at p = 50 and a 4-byte query, s is the boundary at or before 30 and e the one
    // at or before 114.
    const std::size_t e = utf8::floor_boundary(content, p + q.size() + BYTES_AFTER_MATCH);
    // When both ends fall on the same boundary the cut is empty rather than a reversed range.
    const std::string cut = s < e ? with_spaces_for_line_feeds(content.substr(s, e - s)) : "";
    // Only a cut start is marked; a cut end gets no "...".
    return p > BYTES_BEFORE_MATCH ? "..." + cut : cut;
}

}  // namespace quillora_desk::app
