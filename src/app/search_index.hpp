// Searching the documents: lower-cased copies of their titles and contents, kept from one query
// to the next while a document stays the same, the ranking of matches and the snippet of a
// match.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "src/docs/doc.hpp"

namespace quillora_desk::app {

class SearchIndex {
  public:
    struct Entry {
        std::string id;
        std::string title;    // as the document had it when it was lower-cased
        std::string content;  // likewise
        std::string lower_title;
        std::string lower_content;
    };

    // Brings the entries in line with `docs`, entry i for docs[i]. Only a document whose title
    // or content differs from its entry's is lower-cased again.
    void refresh(const std::vector<docs::Doc>& docs);
    [[nodiscard]] const Entry& entry(std::size_t index) const { return entries_[index]; }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

    // Indices of the documents for a lower-cased query, best first. A query of white space
    // only gives the first 20 documents in order; otherwise a title equal to the query scores
    // 20, one starting with it 15, one containing it 10, and content containing it 1 more;
    // documents scoring 0 are left out and ties keep document order.
    [[nodiscard]] std::vector<std::size_t> results(std::string_view query) const;

  private:
    static void update(Entry& entry, const docs::Doc& doc);

    std::vector<Entry> entries_;
};

// The line of a search result under its title: for a lower-cased query found in the
// lower-cased content, 20 bytes before the first match to 60 bytes after it (both ends moved
// back to a character boundary), led by "..." when the match starts after byte 20; otherwise
// the content's first 80 characters. Line feeds become spaces.
std::string search_snippet(std::string_view content, std::string_view lower_content,
                           std::string_view query);

}  // namespace quillora_desk::app
