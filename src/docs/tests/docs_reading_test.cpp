// Reading a damaged docs.json: every entry that can be read is, and the text of each document in
// the file is kept when a save would write it the same.
#include "src/docs/docs_reading.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/docs/docs_json.hpp"

namespace quillora_desk::docs {
namespace {

// An entry as the writer lays it out.
std::string entry(const Doc& doc) {
    // Building expected entries with the writer itself keeps these fixtures in step with whatever
    // layout serialize_doc produces.
    return serialize_doc(doc);
}

// Each case is damaged text: read_docs must flag it, recover the listed documents in order and
// count the entries it dropped, while the strict parse_docs refuses the same text.
TEST(DocsReading, ReadsEveryEntryThatCanBeRead) {
    const Doc a{"doc-1", "A", "# A\n", 1795000000000, 1795000000500};
    const Doc b{"doc-2", "B", "# B\n", 1794000000000, 1794000000000};
    // This is the intact two-entry store, reused for the truncation and trailing-text cases and
    // for the final check that intact text is not flagged.
    const std::string both = "[\n" + entry(a) + ",\n" + entry(b) + "\n]";
    // Without the colon before 2 this entry cannot be parsed, so the case using it expects only a
    // and b, with left_out still 0; entries broken in their syntax are skipped without being
    // counted.
    const std::string middle =
        R"({"id": "m", "title": "M", "content": "lost", "created_at": 1, "updated_at" 2})";
    struct Case {
        const char* what;
        std::string text;
        std::vector<Doc> docs;
        // This counts entries that parse as values but yield no document. Only the case with null,
        // 5, a title-only object and a string sets it; its array entry still reads, so 4 of its 5
        // entries are dropped.
        std::size_t left_out = 0;
    };
    // The time cases show how times are filled in. 1.5 rounds to 2 and 1.795e12 rounds to
    // 1795000000000. A time that is negative or above 64 bits is replaced by the other time, so -4
    // with 5 gives 5 for both. When both times fail, or both are absent, each becomes 0. The id
    // doc-12 comes from created_at 12, and the title comes from the content's heading.
    const Case cases[] = {
        {"updated_at missing takes created_at",
         R"([{"id":"x","title":"X","content":"c","created_at":7}])",
         {{"x", "X", "c", 7, 7}}},
        {"created_at as a string takes updated_at",
         R"([{"id":"x","title":"X","content":"c","created_at":"7","updated_at":9}])",
         {{"x", "X", "c", 9, 9}}},
        {"no time at all gives 0",
         R"([{"id":"x","title":"X","content":"c"}])",
         {{"x", "X", "c", 0, 0}}},
        {"fractions and exponents are rounded",
         R"([{"id":"x","title":"X","content":"c","created_at":1.5,"updated_at":1.795e12}])",
         {{"x", "X", "c", 2, 1795000000000}}},
        {"a negative time or one beyond 64 bits takes the other",
         R"([["x","X","c",-4,18446744073709551616], ["y","Y","c",-4,5]])",
         {{"x", "X", "c", 0, 0}, {"y", "Y", "c", 5, 5}}},
        {"a missing title comes from the content, a missing id from the creation time",
         R"([{"content":"## Notes\nbody","created_at":12,"updated_at":13}])",
         {{"doc-12", "Notes", "## Notes\nbody", 12, 13}}},
        {"an array of four values or of six",
         R"([["x","X","c",3], ["y","Y","c",3,4,"more"]])",
         {{"x", "X", "c", 3, 3}, {"y", "Y", "c", 3, 4}}},
        {"a member twice: the later one",
         R"([["x","X","c",3,4], {"id":"a","id":"b","content":""}])",
         {{"x", "X", "c", 3, 4}, {"b", "Untitled", "", 0, 0}}},
        {"cut short inside the second entry", both.substr(0, both.size() - 40), {a}},
        {"cut short after the first entry", "[\n" + entry(a) + ",", {a}},
        {"damage inside an entry: the entries after it are read again",
         "[\n" + entry(a) + ",\n  " + middle + ",\n" + entry(b) + "\n]",
         {a, b}},
        {"entries of no document are left out",
         R"([null, 5, {"title":"only"}, ["x","X","c",1,2], "text"])",
         {{"x", "X", "c", 1, 2}},
         4},
        {"text after the array", both + "\n]]garbage", {a, b}},
        {"a trailing comma", "[\n" + entry(a) + ",\n]", {a}},
    };
    // The strict check confirms that each case really is damaged, so none of them passes only
    // because the tolerant reader accepts valid input.
    for (const Case& c : cases) {
        const ReadDocs read = read_docs(c.text);
        EXPECT_TRUE(read.damaged) << c.what;
        EXPECT_EQ(read.docs, c.docs) << c.what;
        EXPECT_EQ(read.left_out, c.left_out) << c.what;
        EXPECT_FALSE(parse_docs(c.text)) << c.what << ": the strict reading rejects it";
    }
    // None of these inputs holds a readable entry, so each gives no documents and is still marked
    // damaged.
    for (const char* nothing : {"", "not json", "{}", "\xEF\xBB\xBF[]", "[{\"id\": truncated"}) {
        EXPECT_TRUE(read_docs(nothing).docs.empty()) << nothing;
        EXPECT_TRUE(read_docs(nothing).damaged) << nothing;
    }
    // The clean store is not flagged, which shows that damaged comes from the text and is not set
    // by every read.
    const ReadDocs whole = read_docs(both);
    EXPECT_FALSE(whole.damaged);
    EXPECT_EQ(whole.docs, (std::vector<Doc>{a, b}));
}

// What serialize_doc writes is kept as it stands; anything it would write otherwise is not.
TEST(DocsReading, KeepsTheTextOfEachDocumentTheWriterWouldWriteTheSame) {
    // The first document runs quotes, backslashes, control and non-ASCII bytes through the
    // writer's escaping. The second uses empty strings and the largest unsigned 64-bit value.
    const std::vector<Doc> docs = {
        {"doc-1", "Quote \" and \\", "line\n\ttab\x01\x1f caf\xC3\xA9 \x7f", 1, 2},
        {"doc-2", "", "", 0, 18446744073709551615ull},
    };
    const std::string text = serialize_docs(docs);
    const ReadDocs read = read_docs(text);
    // written_forms has one slot per entry in read order. For a file the writer produced, each
    // slot equals serialize_doc of its document.
    ASSERT_EQ(read.written_forms.size(), 2u);
    for (std::size_t i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(read.written_forms[i], serialize_doc(docs[i])) << i;
    }

    // A kept entry on both sides of each variant checks that an odd entry in the middle does not
    // disturb the forms kept for its neighbours.
    const std::string kept = serialize_doc({"k", "K", "kept", 1, 1});
    // Each variant reads as document x but differs from the writer's text. They differ in layout,
    // escape spelling, a raw byte, an extra member, member order, or array form.
    const std::string others[] = {
        R"(  {"id": "x", "title": "X", "content": "c", "created_at": 1, "updated_at": 2})",
        "  {\n    \"id\": \"x\",\n    \"title\": \"X\",\n    \"content\": \"a\\/b\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2\n  }",
        "  {\n    \"id\": \"x\",\n    \"title\": \"X\",\n    \"content\": \"\\u0041\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2\n  }",
        "  {\n    \"id\": \"x\",\n    \"title\": \"X\",\n    \"content\": \"\\u001F\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2\n  }",
        "  {\n    \"id\": \"x\",\n    \"title\": \"X\",\n    \"content\": \"\\u000a\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2\n  }",
        "  {\n    \"id\": \"x\",\n    \"title\": \"X\",\n    \"content\": \"c\xFF\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2\n  }",
        "  {\n    \"id\": \"x\",\n    \"title\": \"X\",\n    \"content\": \"c\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2,\n    \"extra\": 0\n  }",
        "  {\n    \"title\": \"X\",\n    \"id\": \"x\",\n    \"content\": \"c\",\n    "
        "\"created_at\": 1,\n    \"updated_at\": 2\n  }",
        "  [\"x\", \"X\", \"c\", 1, 2]",
    };
    for (const std::string& other : others) {
        const std::string store = "[\n" + kept + ",\n" + other + ",\n" + kept + "\n]";
        const ReadDocs mixed = read_docs(store);
        ASSERT_EQ(mixed.written_forms.size(), 3u) << other;
        EXPECT_EQ(mixed.written_forms[0], kept);
        // An empty slot marks an entry whose text is not kept.
        EXPECT_TRUE(mixed.written_forms[1].empty()) << other;
        EXPECT_EQ(mixed.written_forms[2], kept);
    }
}

}  // namespace
}  // namespace quillora_desk::docs
